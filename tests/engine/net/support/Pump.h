#pragma once
#include "engine/core/MainThread.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace Engine::Net::Testing {

// Runs the main thread's queue until done() holds; false if it still does not after limit (a safety net
// against a hung test, not a measure of anything).
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MainThread::Drain();
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        MainThread::WaitUntil(std::min(deadline, now + std::chrono::milliseconds(20)));
    }
}

// Runs whatever the queue holds until it is empty.
inline void DrainAll() {
    while (MainThread::Drain() > 0) {
    }
}

} // namespace Engine::Net::Testing
