// Cost of one frame of the loop under load, and processor time of the idle loop at its target rate.
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/Scenes.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

using namespace Engine;

namespace {
struct Ticker : Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Each instance of the routine suspends once per frame and never returns, so the number of live
// routines stays constant during the timing.
struct Looper : Behaviour {
    Routine Loop() {
        for (;;)
            co_await NextFrame{};
    }
};

void BM_FrameUnderLoad(benchmark::State& state) {
    auto clock = std::make_shared<VirtualClock>();
    EngineLoop::Initialize(clock, 1);
    auto& root = SceneObject::Create("root");
    for (int i = 0; i < 10000; ++i)
        SceneObject::Create("t", &root).AddComponent<Ticker>();
    auto& holder = SceneObject::Create("routines").AddComponent<Looper>();
    for (int i = 0; i < 1000; ++i)
        holder.StartRoutine(holder.Loop());
    // pending delayed calls that stay pending during the run
    for (int i = 0; i < 1000; ++i)
        holder.ScheduleCall("later", 1e9, [] {});
    // One frame runs untimed, so work that happens only on the first frame stays out of the
    // figure.
    EngineLoop::RunFrame();
    for (auto _ : state) {
        // The virtual clock moves by the same step each iteration, however long the frame really
        // took.
        clock->Advance(16666667);
        EngineLoop::RunFrame();
    }
    // A literal that must be kept equal to the bound of the Ticker loop above.
    state.counters["components"] = 10000;
    state.counters["routines"] = static_cast<double>(Scheduler::RoutineCount());
    state.counters["delayed_calls"] = static_cast<double>(Scheduler::ScheduledCallCount());
    EngineLoop::Shutdown();
}
BENCHMARK(BM_FrameUnderLoad)->Unit(benchmark::kMicrosecond);

// User plus system time of the whole process, all threads included; 2 s + 1 s and 300000 us +
// 200000 us give 3.5.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_IdleLoopCpu(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    for (auto _ : state) {
        EngineLoop::Initialize(std::make_shared<RealClock>(), 1);
        Application::SetTargetFrameRate(60);
        SceneObject::Create("idle").AddComponent<Ticker>();
        // Sampled after set-up, so only the running loop is charged.
        const double cpu0 = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        EngineLoop::Run([&] {
            return std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(seconds);
        });
        const double cpu = CpuSeconds() - cpu0;
        // With an argument of 10, 0.2 s of processor time gives 2 percent.
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / seconds;
        EngineLoop::Shutdown();
    }
}
// Fixed at one iteration because each one lasts the full argument in wall time.
BENCHMARK(BM_IdleLoopCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
