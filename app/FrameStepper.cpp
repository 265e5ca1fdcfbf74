#include "app/FrameStepper.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace App {
namespace {

using std::chrono::steady_clock;

// Frames without frame work before the loop may sleep: what a routine or an event changed late in a
// frame is seen by the Updates of the next one.
constexpr int kQuietFramesBeforeSleep = 2;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

int64_t FrameNs() {
    return 1000000000LL / std::max(1, Engine::Application::TargetFrameRate());
}

// I/O completions and due delays that arrived between frames; whether any ran.
bool HandleArrivals() {
    const size_t timers = Engine::Tasks::PendingTimers();
    Engine::Tasks::RunDueTimers();
    const bool ran = Engine::MainThread::Drain(10000) > 0 || Engine::Tasks::PendingTimers() != timers;
    Engine::World::DestructionPoint();
    return ran;
}

// The first frame time of the grid (start + k * frame, k >= 1) at or after t.
int64_t OnGrid(int64_t startNs, int64_t frameNs, int64_t t) {
    if (t <= startNs + frameNs) return startNs + frameNs;
    const int64_t k = (t - startNs + frameNs - 1) / frameNs;
    return startNs + k * frameNs;
}

} // namespace

FrameStepper::FrameStepper(std::optional<double> limitSeconds) : _startNs(Engine::Clock::MonotonicNs()) {
    if (limitSeconds) _limitNs = static_cast<int64_t>(std::llround(*limitSeconds * 1e9));
}

bool FrameStepper::Finished() const {
    if (Engine::Application::QuitRequested()) return true;
    return _limitNs && Engine::Clock::MonotonicNs() - _startNs >= *_limitNs;
}

FrameStepper::~FrameStepper() {
    WatchEvents(-1);
}

void FrameStepper::WatchEvents(int fd) {
    if (_eventsFd >= 0 && _eventsFd != fd) Engine::MainThread::ForgetInput(_eventsFd);
    _eventsFd = fd;
}

void FrameStepper::WakeBy(int64_t clockNs) {
    _wakeByNs = _wakeByNs ? std::min(*_wakeByNs, clockNs) : clockNs;
}

bool FrameStepper::Step(bool paced) {
    if (Finished()) return false;
    const int64_t frameNs = FrameNs();
    const auto realStart = steady_clock::now();
    const int64_t clockStart = Engine::Clock::MonotonicNs();
    Engine::EngineLoop::RunFrame();
    Engine::VirtualClock* virtualClock = Engine::Clock::Virtual();
    if (!virtualClock) {
        IdleUntilReal(clockStart, frameNs, paced);
        _wakeByNs.reset();
        return true;
    }
    _wakeByNs.reset();
    const auto realEnd = paced ? realStart + std::chrono::nanoseconds(frameNs)
                               : steady_clock::now() + std::chrono::milliseconds(1);
    if (paced) {
        while (steady_clock::now() < realEnd && !Engine::Application::QuitRequested()) {
            Engine::MainThread::WaitUntil(realEnd);
            HandleArrivals();
        }
    } else {
        // Completions that arrive now are handled in the next frame's main-thread phase.
        Engine::MainThread::WaitUntil(realEnd);
    }
    virtualClock->Advance(frameNs);
    return true;
}

void FrameStepper::IdleUntilReal(int64_t frameStartNs, int64_t frameNs, bool watchInput) {
    using Engine::MainThread;
    const double idleSeconds = Engine::EngineLoop::IdleSeconds();
    _quietFrames = idleSeconds > 0 ? _quietFrames + 1 : 0;
    int64_t due = frameStartNs + frameNs; // the next frame, while awake
    bool asleep = false;
    for (;;) {
        if (Engine::Application::QuitRequested()) return;
        const int64_t now = Engine::Clock::MonotonicNs();
        const bool wasAsleep = asleep;
        asleep = _quietFrames >= kQuietFramesBeforeSleep && !MainThread::HasPending() &&
                 !MainThread::InputArrived();
        int64_t wakeAt = due;
        if (asleep) {
            wakeAt = kNever;
            if (idleSeconds < 1e6) // a routine or a scheduled call waits for time
                wakeAt = OnGrid(frameStartNs, frameNs,
                                frameStartNs + static_cast<int64_t>(std::ceil(idleSeconds * 1e9)));
            if (_wakeByNs) wakeAt = std::min(wakeAt, OnGrid(frameStartNs, frameNs, *_wakeByNs));
            if (_limitNs) wakeAt = std::min(wakeAt, _startNs + *_limitNs);
            // Input that cannot be watched keeps the frames coming, as they always did.
            if (watchInput && _inputFd >= 0 && !MainThread::WatchInput(_inputFd)) wakeAt = due;
            if (_eventsFd >= 0 && !MainThread::WatchInput(_eventsFd)) wakeAt = due;
        } else if (wasAsleep) {
            // Woken by an event: the next frame comes on the grid of the last one.
            due = OnGrid(frameStartNs, frameNs, now);
            wakeAt = due;
        }
        if (now >= wakeAt) break;
        int64_t waitUntil = wakeAt;
        if (const int64_t timer = Engine::Tasks::NextTimerNs(); timer >= 0)
            waitUntil = std::min(waitUntil, timer);
        const auto deadline =
            waitUntil == kNever
                ? steady_clock::time_point::max()
                : steady_clock::now() + std::chrono::nanoseconds(std::max<int64_t>(0, waitUntil - now));
        MainThread::WaitUntil(deadline);
        if (HandleArrivals()) _quietFrames = 0;
        if (watchInput && _inputFd >= 0 && MainThread::InputArrived(_inputFd)) _quietFrames = 0;
        if (_eventsFd >= 0 && MainThread::InputArrived(_eventsFd)) _quietFrames = 0;
    }
    if (watchInput && _inputFd >= 0) MainThread::TakeInputArrived(_inputFd);
    if (_eventsFd >= 0) MainThread::TakeInputArrived(_eventsFd);
}

} // namespace App
