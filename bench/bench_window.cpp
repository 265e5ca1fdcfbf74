// Processor time of the window: one drawn frame of a four-player Ludo bot match while its tweens run (the
// turn's timer bar, the bots' walks), and one frame of a window with nothing changing, against the same
// frame of the headless app (the terminal presenter's look at the screen). SDL's offscreen driver.
#include "app/TerminalPresenter.h"
#include "app/WindowPresenter.h"
#include "tests/app/TinyScene.h"
#include "tests/app/WindowLudo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

struct LudoMatch : AppTests::WindowLudoMatch {
    using MatchFixture::engine;
    using MatchFixture::SetUp;
    using MatchFixture::TearDown;
    void TestBody() override {}
};

struct StillScene : AppTests::TinyScene {
    void TestBody() override {}
};

std::unique_ptr<App::WindowPresenter> OpenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return std::make_unique<App::WindowPresenter>(450, 800, false);
}

void BM_DrawnFrameOfAFourPlayerLudoMatch(benchmark::State& state) {
    LudoMatch match;
    match.SetUp();
    match.StartBotMatch(1);
    auto window = OpenWindow();
    int64_t frames = 0;
    for (auto _ : state) {
        match.engine.Step();
        window->Draw();
        ++frames;
        if (frames % 600 == 0) { // keep the turns coming: the local player's runs out, the bots play
            state.PauseTiming();
            match.engine.Advance(1);
            state.ResumeTiming();
        }
    }
    state.counters["objects_drawn"] = static_cast<double>(window->LastFrame().items.size());
    window.reset();
    match.TearDown();
}
BENCHMARK(BM_DrawnFrameOfAFourPlayerLudoMatch)->Unit(benchmark::kMicrosecond);

// A frame of a screen where nothing changes: the window looks and draws nothing.
void BM_IdleFrameWindow(benchmark::State& state) {
    StillScene scene;
    scene.SetUp();
    auto window = OpenWindow();
    window->OnFrame();
    const int64_t drawn = window->DrawnFrames();
    for (auto _ : state) {
        scene.engine.Step();
        benchmark::DoNotOptimize(window->OnFrame());
    }
    state.counters["frames_drawn"] = static_cast<double>(window->DrawnFrames() - drawn);
    window.reset();
}
BENCHMARK(BM_IdleFrameWindow)->Unit(benchmark::kMicrosecond);

// The same frame of the headless app: the terminal presenter looks at the screen and prints nothing.
void BM_IdleFrameHeadless(benchmark::State& state) {
    StillScene scene;
    scene.SetUp();
    std::ostringstream out;
    App::TerminalPresenter terminal(out, false, false);
    terminal.OnFrame();
    for (auto _ : state) {
        scene.engine.Step();
        terminal.OnFrame();
    }
}
BENCHMARK(BM_IdleFrameHeadless)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
