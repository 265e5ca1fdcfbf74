// Processor time per frame of the whole app in a four-player Ludo match against three bots, played by the
// driver script of the integration tests against the stand-in server, on the virtual clock. Measured on the
// main thread, from the start of one frame to the start of the next (the frame, the presenter and the
// script's own checks); the I/O threads are given by the process's processor time per frame beside it.
#include "StandInServer.h"
#include "app/FrameStepper.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/TerminalPresenter.h"
#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scenes.h"
#include "engine/core/ScreenChanges.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "network/NetworkClient.h"
#include "scenes/SceneRegistry.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>

namespace {

const std::string SOURCE = BOARDGAMES_SOURCE_DIR;
const std::string SCRIPT = SOURCE + "/tests/integration/scripts/ludo_bot_4p.script";

int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

StandInServer& Server() {
    static StandInServer server;
    return server;
}

std::string DiceOf(const std::vector<std::string>& lines) {
    std::string values;
    for (const std::string& line : lines) {
        if (!line.starts_with("# dice:")) continue;
        std::istringstream in(line.substr(7));
        for (std::string v; in >> v;)
            values += (values.empty() ? "" : ",") + v;
    }
    return values;
}

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

int64_t& PresenterNs() {
    static int64_t ns = 0;
    return ns;
}

// The presenter that the frames draw to, if any (a phase hook cannot be removed, so it reads this).
std::shared_ptr<App::TerminalPresenter>& Presenter() {
    static std::shared_ptr<App::TerminalPresenter> presenter;
    return presenter;
}

void BM_LudoMatchFrame(benchmark::State& state) {
    const bool terminal = state.range(0) == 1;
    static const bool hooked = (Engine::EngineLoop::AddPhaseHook(Engine::Phase::Presenter,
                                                                 [] {
                                                                     if (auto& p = Presenter()) {
                                                                         const int64_t t0 = ThreadCpuNs();
                                                                         p->OnFrame();
                                                                         PresenterNs() += ThreadCpuNs() - t0;
                                                                     }
                                                                 }),
                                true);
    (void)hooked;
    StandInServer& server = Server();
    if (server.port.empty()) {
        state.SkipWithError("the stand-in server did not start");
        return;
    }
    const auto lines = App::ReadLines(SCRIPT);
    if (!lines) {
        state.SkipWithError("cannot read the script");
        return;
    }
    NullBuffer nullBuffer;
    std::ostream nullOut(&nullBuffer);
    std::vector<int64_t> frames;
    std::vector<int64_t> presenter;
    std::vector<int64_t> steps; // the frame alone, without the script's checks between frames
    size_t contentFrames = 0, layoutFrames = 0, structureFrames = 0;
    double processCpu = 0;
    for (auto _ : state) {
        if (!server.Post("/__test/reset", "{}") ||
            !server.Post("/__test/dice", "{\"values\":[" + DiceOf(*lines) + "]}")) {
            state.SkipWithError("the stand-in server refused the test calls");
            return;
        }
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-app-XXXXXX").string();
        const std::string dataDir = mkdtemp(tmpl.data());
        App::Options options;
        options.virtualTime = true;
        Engine::EngineLoop::Initialize(App::MakeClock(options), 1);
        Engine::Application::SetDataDir(dataDir);
        Engine::Console::UseFile(dataDir + "/boardgames.log"); // as at the terminal
        Engine::Platform::UseRealServices(server.dir + "/certs/cert.pem");
        Game::Network::NetworkClient::SetServerOverride("https://127.0.0.1:" + server.port);
        Engine::L10n::Localization::SelectStartupLocale(std::string("en"));
        Builders::RegisterAll();
        Engine::Scenes::LoadAsync("Init");
        if (terminal) Presenter() = std::make_shared<App::TerminalPresenter>(nullOut, false, false);

        App::FrameStepper stepper(std::nullopt);
        int64_t frameStart = -1;
        uint64_t content = 0, layout = 0, structure = 0;
        double lastProcess = ProcessCpuSeconds();
        App::Host host;
        host.step = [&] {
            const int64_t now = ThreadCpuNs();
            const double process = ProcessCpuSeconds();
            const bool inMatch = Engine::Scenes::Active().Name() == "Ludo";
            if (inMatch && frameStart >= 0) {
                frames.push_back(now - frameStart);
                presenter.push_back(PresenterNs());
                processCpu += process - lastProcess;
                contentFrames += content != Engine::ScreenChanges::ContentGeneration();
                layoutFrames += layout != Engine::ScreenChanges::LayoutGeneration();
                structureFrames += structure != Engine::ScreenChanges::StructureGeneration();
            }
            frameStart = inMatch ? now : -1;
            PresenterNs() = 0;
            content = Engine::ScreenChanges::ContentGeneration();
            layout = Engine::ScreenChanges::LayoutGeneration();
            structure = Engine::ScreenChanges::StructureGeneration();
            lastProcess = process;
            const bool ran = stepper.Step();
            if (inMatch) steps.push_back(ThreadCpuNs() - now);
            return ran;
        };
        const App::ScriptResult result = App::RunScript(*lines, SCRIPT, std::move(host));
        Presenter().reset();
        Engine::EngineLoop::Shutdown();
        Engine::Platform::Reset();
        Engine::EngineLoop::Shutdown();
        Engine::Console::UseStderr();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
        if (result.exitCode != 0) {
            state.SkipWithError(("the match did not play out: " + result.message).c_str());
            return;
        }
    }
    if (frames.empty()) {
        state.SkipWithError("no frame of a match was seen");
        return;
    }
    std::vector<int64_t> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    auto percentile = [&](double p) {
        const auto i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1));
        return static_cast<double>(sorted[i]) / 1000.0;
    };
    double sum = 0;
    for (int64_t f : frames)
        sum += static_cast<double>(f);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["content_changed"] = static_cast<double>(contentFrames);
    state.counters["layout_changed"] = static_cast<double>(layoutFrames);
    state.counters["structure_changed"] = static_cast<double>(structureFrames);
    std::sort(presenter.begin(), presenter.end());
    state.counters["presenter_us_p99"] = static_cast<double>(presenter[presenter.size() * 99 / 100]) / 1000.0;
    state.counters["presenter_us_max"] = static_cast<double>(presenter.back()) / 1000.0;
    std::sort(steps.begin(), steps.end());
    state.counters["step_us_p99"] = static_cast<double>(steps[steps.size() * 99 / 100]) / 1000.0;
    state.counters["main_us_p50"] = percentile(0.50);
    state.counters["main_us_p90"] = percentile(0.90);
    state.counters["main_us_p99"] = percentile(0.99);
    state.counters["main_us_max"] = static_cast<double>(sorted.back()) / 1000.0;
    state.counters["main_us_mean"] = sum / static_cast<double>(frames.size()) / 1000.0;
    state.counters["process_us_mean"] = processCpu * 1e6 / static_cast<double>(frames.size());
}
// 0: the script presenter (the driver alone); 1: the terminal presenter drawing to a stream.
BENCHMARK(BM_LudoMatchFrame)->ArgName("terminal")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The reference for the figures above, on the same machine: a loop whose frames do nothing but the wait of
// a frame on the virtual clock (the main thread's wait of 1 ms), measured the same way, as many frames as a
// match has. Its processor time is what the kernel charges the thread for going to sleep and waking up.
void BM_ReferenceWaitOnlyFrame(benchmark::State& state) {
    std::vector<int64_t> frames;
    for (auto _ : state) {
        frames.clear();
        int64_t frameStart = ThreadCpuNs();
        for (int i = 0; i < 20000; ++i) {
            Engine::MainThread::WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
            const int64_t now = ThreadCpuNs();
            frames.push_back(now - frameStart);
            frameStart = now;
        }
    }
    std::sort(frames.begin(), frames.end());
    auto percentile = [&](double p) {
        return static_cast<double>(frames[static_cast<size_t>(p * static_cast<double>(frames.size() - 1))]) / 1000.0;
    };
    state.counters["main_us_p50"] = percentile(0.50);
    state.counters["main_us_p90"] = percentile(0.90);
    state.counters["main_us_p99"] = percentile(0.99);
}
BENCHMARK(BM_ReferenceWaitOnlyFrame)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
