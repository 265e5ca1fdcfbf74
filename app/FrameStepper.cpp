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

namespace App {
namespace {

using std::chrono::steady_clock;

int64_t FrameNs() {
    return 1000000000LL / std::max(1, Engine::Application::TargetFrameRate());
}

// I/O completions and due delays that arrived between frames.
void HandleArrivals() {
    Engine::Tasks::RunDueTimers();
    Engine::MainThread::Drain(10000);
    Engine::World::DestructionPoint();
}

} // namespace

FrameStepper::FrameStepper(std::optional<double> limitSeconds) : _startNs(Engine::Clock::MonotonicNs()) {
    if (limitSeconds) _limitNs = static_cast<int64_t>(std::llround(*limitSeconds * 1e9));
}

bool FrameStepper::Finished() const {
    if (Engine::Application::QuitRequested()) return true;
    return _limitNs && Engine::Clock::MonotonicNs() - _startNs >= *_limitNs;
}

bool FrameStepper::Step(bool paced) {
    if (Finished()) return false;
    const int64_t frameNs = FrameNs();
    const auto realStart = steady_clock::now();
    const int64_t clockStart = Engine::Clock::MonotonicNs();
    Engine::EngineLoop::RunFrame();
    Engine::VirtualClock* virtualClock = Engine::Clock::Virtual();
    if (!virtualClock) {
        IdleUntilReal(clockStart + frameNs);
        return true;
    }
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

void FrameStepper::IdleUntilReal(int64_t nextFrameNs) {
    for (;;) {
        if (Engine::Application::QuitRequested()) return;
        const int64_t now = Engine::Clock::MonotonicNs();
        if (now >= nextFrameNs) return;
        int64_t wakeAt = nextFrameNs;
        if (const int64_t timer = Engine::Tasks::NextTimerNs(); timer >= 0) wakeAt = std::min(wakeAt, timer);
        Engine::MainThread::WaitUntil(steady_clock::now() +
                                      std::chrono::nanoseconds(std::max<int64_t>(0, wakeAt - now)));
        HandleArrivals();
    }
}

} // namespace App
