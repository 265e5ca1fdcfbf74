#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace Engine {

// The main thread's queue. Post may be called from any thread (I/O internals post their completions here);
// everything posted runs on the main thread in phase 10 of a frame, first in, first out.
class MainThread {
public:
    using Job = std::function<void()>;
    static void Post(Job job);
    // Runs due timers and posted jobs, up to maxItems; returns how many ran.
    static int Drain(int maxItems = 10000);
    // Blocks until a job is posted or the deadline (steady clock) passes.
    static void WaitUntil(std::chrono::steady_clock::time_point deadline);
    // Drops every pending job (shutdown, test tear-down).
    static void Clear();
    static bool HasPending();
};

} // namespace Engine
