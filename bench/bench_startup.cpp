// Processor time of the program from its start until "Login" (a fresh install) and until "Menu" (a signed-in
// player), on the real clock against the stand-in server: the program is started with a script that waits
// for the scene and quits, and its user and system time (every thread, exit included) are read when it
// ends. The start-up's fixed waits are sleeps, so they show in the wall time, not in the processor time.
// BENCH_APP=PATH runs another build of the program the same way (an earlier one, for a comparison).
#include "StandInServer.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <vector>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    double cpuMs = 0;
    double wallMs = 0;
};

// Runs the program on a script of these lines in dataDir.
Run RunApp(const StandInServer& server, const std::string& dataDir, const std::string& script) {
    const std::string scriptFile = dataDir + "/bench.script";
    std::ofstream(scriptFile) << script;
    const std::string base = "https://127.0.0.1:" + server.port;
    const std::string caFile = server.dir + "/certs/cert.pem";
    const std::string logFile = dataDir + "/bench.log";
    const char* other = std::getenv("BENCH_APP");
    std::vector<std::string> args{other && *other ? other : BOARDGAMES_APP,
                                  "--seed",
                                  "1",
                                  "--locale",
                                  "en",
                                  "--data-dir",
                                  dataDir,
                                  "--server",
                                  base,
                                  "--ca-file",
                                  caFile,
                                  "--log-file",
                                  logFile,
                                  "--script",
                                  scriptFile};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::string NewDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bench-start-XXXXXX").string();
    return mkdtemp(tmpl.data());
}

void Report(benchmark::State& state, std::vector<Run>& runs) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.cpuMs < b.cpuMs; });
    state.counters["cpu_ms_min"] = runs.front().cpuMs;
    state.counters["cpu_ms_median"] = runs[runs.size() / 2].cpuMs;
    state.counters["cpu_ms_max"] = runs.back().cpuMs;
    state.counters["wall_ms_median"] = runs[runs.size() / 2].wallMs;
    state.counters["runs"] = static_cast<double>(runs.size());
}

StandInServer& Server() {
    static StandInServer server;
    return server;
}

// Runs the script from a fresh install once per iteration; it must end without an error.
void FromFreshInstall(benchmark::State& state, const std::string& script) {
    if (Server().port.empty()) return state.SkipWithError("the stand-in server did not start");
    std::vector<Run> runs;
    for (auto _ : state) {
        const std::string dataDir = NewDataDir();
        runs.push_back(RunApp(Server(), dataDir, script));
        std::filesystem::remove_all(dataDir);
        if (!runs.back().ok) return state.SkipWithError("the program did not reach Login");
    }
    Report(state, runs);
}

// A fresh install: the start-up ends in "Login".
void BM_StartToLogin(benchmark::State& state) {
    FromFreshInstall(state, "expect scene Login\nquit\n");
}
BENCHMARK(BM_StartToLogin)->Iterations(7)->Unit(benchmark::kSecond);

// The same start, then one second in "Login": what a second of the frame loop costs there, to tell the
// start-up's work from the frames that run during its fixed waits.
void BM_StartToLoginThenOneSecond(benchmark::State& state) {
    FromFreshInstall(state, "expect scene Login\nwait 1\nquit\n");
}
BENCHMARK(BM_StartToLoginThenOneSecond)->Iterations(7)->Unit(benchmark::kSecond);

// A signed-in player (a guest registered by a first run): the start-up ends in "Menu".
void BM_StartToMenu(benchmark::State& state) {
    if (Server().port.empty()) return state.SkipWithError("the stand-in server did not start");
    if (!Server().Post("/__test/reset", "{}")) return state.SkipWithError("the stand-in refused the reset");
    const std::string dataDir = NewDataDir();
    const Run registered = RunApp(Server(), dataDir,
                                  "expect scene Login\ntype usernameField benchstart\ntoggle FEMALE on\n"
                                  "tap submitBtn\nexpect scene Menu\nquit\n");
    if (!registered.ok) return state.SkipWithError("the guest registration did not reach Menu");
    std::vector<Run> runs;
    for (auto _ : state) {
        runs.push_back(RunApp(Server(), dataDir, "expect scene Menu\nquit\n"));
        if (!runs.back().ok) return state.SkipWithError("the program did not reach Menu");
    }
    std::filesystem::remove_all(dataDir);
    Report(state, runs);
}
BENCHMARK(BM_StartToMenu)->Iterations(7)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
