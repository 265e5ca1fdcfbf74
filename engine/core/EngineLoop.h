#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

class IClock;

// The phases that modules outside the core plug into.
enum class Phase { UiEvents, Tweens, Layouts, Presenter };

// One main thread runs frames: clock, input, finished scene loads, Start, UI events, Update, routines,
// scheduled calls, tweens, the main-thread queue, layouts, destruction point with end-of-frame routines,
// presenter; then, with the real clock, it idles until the next frame (I/O completions run meanwhile).
class EngineLoop {
public:
    // Sets the clock and the seed and clears every registry (tests call this between cases).
    static void Initialize(std::shared_ptr<IClock> clock, uint32_t seed);
    static void RunFrame();
    // Runs frames until the application quits or stop() says so; with a virtual clock each frame advances it
    // by 1 / target frame rate.
    static void Run(const std::function<bool()>& stop = {});
    static void AddPhaseHook(Phase phase, std::function<void()> fn);
    // How long, in real seconds from the current frame, the loop may go without a frame unless an event
    // comes: 0 while there is frame work (tweens, Starts, Updates that want frames, scene loads, queued
    // input, posted jobs, routines that wait for a frame or a condition, and what modules add), else until
    // the first routine or scheduled call that waits for time is due, infinity when none is. Due timers, I/O
    // completions and arriving input are the events: an idle loop sleeps until them.
    static double IdleSeconds();
    static void AddWorkProbe(std::function<bool()> probe);
    // Destroys every object, drops pending work, stops the worker.
    static void Shutdown();
    static bool IsInFrame();
};

} // namespace Engine
