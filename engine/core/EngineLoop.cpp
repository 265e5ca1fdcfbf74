/*
 * Drives the engine from a single thread: Initialize prepares a fresh state, Run repeats RunFrame
 * and fills the time between frames, and Shutdown tears everything down. RunFrame calls the core
 * systems in a fixed order and runs the registered hooks at four points between them. Hooks and
 * work probes are kept across Shutdown, while the objects and queues of the other systems are
 * reset. Initialize must come before the first frame, because it installs the modules and sets the
 * clock.
 */
#include "engine/core/EngineLoop.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/EngineModules.h"
#include "engine/core/Input.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/UnhandledErrors.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <vector>

namespace Engine {
namespace {
struct LoopState {
    // Monotonic time of the previous frame; negative means there is none, and the next delta is
    // then 0.
    int64_t lastNs = -1;
    bool inFrame = false;
    std::map<Phase, std::vector<std::function<void()>>> hooks;
    std::vector<std::function<bool()>> probes;
};
LoopState& L() {
    static LoopState l;
    return l;
}
// Hooks of one phase run in the order they were added, which InstallModules relies on to put
// remote assets after tweens. Guard wraps each hook separately.
void RunHooks(Phase p) {
    auto it = L().hooks.find(p);
    if (it == L().hooks.end()) return;
    for (auto& fn : it->second)
        UnhandledErrors::Guard("frame phase", fn);
}
} // namespace

void EngineLoop::Initialize(std::shared_ptr<IClock> clock, uint32_t seed) {
    // Writing to a closed pipe or socket then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A static initialiser runs once per process. Installing on every call would add the hooks
    // again and run each module several times per frame.
    static const bool installed = (InstallModules(), true);
    (void)installed;
    // The old state is torn down before the clock is replaced, so code run by the teardown still
    // sees the clock it worked with.
    Shutdown();
    Clock::Use(std::move(clock));
    Random::Seed(seed);
    Time::Reset();
    Input::Reset();
    Application::Reset();
    // The first frame measures from here, so time spent before initialisation is not part of its
    // delta.
    L().lastNs = Clock::MonotonicNs();
}

void EngineLoop::AddPhaseHook(Phase phase, std::function<void()> fn) {
    L().hooks[phase].push_back(std::move(fn));
}

void EngineLoop::AddWorkProbe(std::function<bool()> probe) {
    L().probes.push_back(std::move(probe));
}

double EngineLoop::IdleSeconds() {
    if (Scenes::HasPendingLoads() || Input::HasQueued() || MainThread::HasPending() || World::HasFrameWork())
        return 0;
    for (const auto& probe : L().probes)
        if (probe()) return 0;
    // Reached only when no core system and no probe has work; what remains is waiting for time.
    return Scheduler::IdleSeconds();
}

bool EngineLoop::IsInFrame() {
    return L().inFrame;
}

void EngineLoop::RunFrame() {
    auto& l = L();
    l.inFrame = true;
    // 1. clock
    const int64_t now = Clock::MonotonicNs();
    // A reading earlier than the last one gives 0, so frame time never runs backwards.
    const int64_t delta = l.lastNs < 0 ? 0 : std::max<int64_t>(0, now - l.lastNs);
    l.lastNs = now;
    Time::BeginFrame(delta);
    // 2. input
    Input::BeginFrame();
    // 3. finished scene loads
    Scenes::ProcessLoads();
    // 4. Start
    World::RunStarts();
    // 5. UI events
    RunHooks(Phase::UiEvents);
    // 6. Update
    World::RunUpdates();
    // 7. routines
    Scheduler::RunRoutines();
    // 8. scheduled calls
    Scheduler::RunScheduledCalls();
    // 9. tweens
    RunHooks(Phase::Tweens);
    // 10. main-thread queue: due delays, I/O completions and posts
    Tasks::RunDueTimers();
    MainThread::Drain(10000);
    // 11. layouts
    RunHooks(Phase::Layouts);
    // 12. destruction point, end-of-frame routines, destruction point again
    World::DestructionPoint();
    Scheduler::RunEndOfFrame();
    // The second pass takes what the end-of-frame routines destroyed, before the presenter runs.
    World::DestructionPoint();
    // 13. presenter
    RunHooks(Phase::Presenter);
    l.inFrame = false;
}

void EngineLoop::Run(const std::function<bool()>& stop) {
    using namespace std::chrono;
    while (!Application::QuitRequested() && !(stop && stop())) {
        const int64_t frameStart = Clock::MonotonicNs();
        RunFrame();
        // Checked again so that a quit during the frame ends the loop without idling or advancing
        // the virtual clock. A stop function is thus called up to twice per round and should
        // tolerate that.
        if (Application::QuitRequested() || (stop && stop())) break;
        // A rate of 60 gives 16666666 ns.
        const int64_t frameNs = 1000000000LL / std::max(1, Application::TargetFrameRate());
        if (VirtualClock* v = Clock::Virtual()) {
            v->Advance(frameNs);
            continue;
        }
        // 14. idle until the next frame; I/O completions that arrive meanwhile run at once
        const int64_t nextFrame = frameStart + frameNs;
        for (;;) {
            int64_t nowNs = Clock::MonotonicNs();
            if (nowNs >= nextFrame) break;
            int64_t wakeAt = nextFrame;
            int64_t timer = Tasks::NextTimerNs();
            // A negative value means that no timer is pending; an earlier timer shortens the
            // sleep.
            if (timer >= 0) wakeAt = std::min(wakeAt, timer);
            auto deadline = steady_clock::now() + nanoseconds(std::max<int64_t>(0, wakeAt - nowNs));
            // The wait can end before the frame is due, for a timer or a completion, so the loop
            // handles what is ready and then measures the remaining time again.
            MainThread::WaitUntil(deadline);
            Tasks::RunDueTimers();
            MainThread::Drain(10000);
            // Objects destroyed by those callbacks go now instead of waiting for the next frame.
            World::DestructionPoint();
        }
    }
}

void EngineLoop::Shutdown() {
    Scenes::Reset();
    // Objects die while the scheduler is still intact, because Behaviour's OnDeath calls into it
    // to stop routines and cancel calls.
    World::DestructionPoint();
    Scheduler::Reset();
    Tweening::Reset();
    Tasks::Reset();
    MainThread::Clear();
    World::Reset();
    Tasks::StopWorker();
}

} // namespace Engine
