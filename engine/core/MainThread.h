#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Engine {

// A source of completions that runs on the main thread itself (the network's I/O context): the main
// thread's wait blocks on it, so that a completion costs one wake-up of one thread.
class IMainThreadWaiter {
public:
    virtual ~IMainThreadWaiter() = default;
    // Runs the handlers that are ready, without blocking.
    virtual void Poll() = 0;
    // Blocks until a handler ran, Wake() was called or the deadline passed; runs what became ready.
    virtual void WaitUntil(std::chrono::steady_clock::time_point deadline) = 0;
    // Any thread: ends a WaitUntil under way (or the next one).
    virtual void Wake() = 0;
    // Once fd is readable, calls ready once (on the main thread, from a Poll or a WaitUntil); false when
    // the descriptor cannot be watched. Several descriptors may be watched at once.
    virtual bool WatchReadable(int fd, std::function<void()> ready) = 0;
    // Stops watching fd (its pending ready is dropped); for a descriptor about to be closed.
    virtual void ForgetReadable(int fd) = 0;
};

// The main thread's queue. Post may be called from any thread (I/O internals post their completions here);
// everything posted runs on the main thread in phase 10 of a frame, first in, first out.
class MainThread {
public:
    using Job = std::function<void()>;
    static void Post(Job job);
    // Runs posted jobs, up to maxItems, then the waiter's ready handlers (whose jobs wait for the next
    // drain); returns how many jobs ran.
    static int Drain(int maxItems = 10000);
    // Blocks until a job is posted, Wake() is called, input that is watched arrives or the deadline
    // (steady clock) passes. With a waiter its ready handlers run meanwhile.
    static void WaitUntil(std::chrono::steady_clock::time_point deadline);
    // Any thread: the wait under way, or the next one, returns at once.
    static void Wake();
    // Drops every pending job (shutdown, test tear-down).
    static void Clear();
    static bool HasPending();

    // The waiter stays for the life of the process; installed once, on the main thread.
    static void SetWaiter(IMainThreadWaiter* waiter);
    static IMainThreadWaiter* Waiter();
    // Watches fd until it is readable; meanwhile WaitUntil returns as soon as it is, and InputArrived(fd)
    // says so until TakeInputArrived(fd). False when nothing can watch it (no waiter, or a regular file).
    // Each descriptor is watched on its own (a terminal's input and a window's display connection).
    static bool WatchInput(int fd);
    static bool InputArrived(int fd);
    // Whether any watched descriptor became readable and was not taken yet.
    static bool InputArrived();
    static void TakeInputArrived(int fd);
    // Stops watching fd and forgets what arrived on it; call before closing it.
    static void ForgetInput(int fd);
};

} // namespace Engine
