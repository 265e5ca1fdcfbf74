#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace Engine {

class Behaviour;
class AsyncOperation;
class TaskBase;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// What a routine waits for. Made by the awaitables below; the frame loop resumes the routine when it holds.
struct RoutineWait {
    enum class Kind { Frame, EndOfFrame };
    Kind kind = Kind::Frame;
    std::function<bool()> ready; // tested from the next frame on; null = ready
    // For the waits that wait for time alone: when they hold, on the scaled clock (WaitSeconds) or the
    // unscaled one (WaitSecondsRealtime), in seconds; an idle frame loop may sleep until then.
    double dueScaled = -1;
    double dueUnscaled = -1;
    // ready may hold before the due time (a completion came): an idle frame loop asks it before sleeping.
    bool readyEarly = false;
};

// A coroutine owned by a component and scheduled by the frame loop (phase 7).
class Routine {
public:
    struct promise_type {
        uint64_t id = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        template <class A>
        auto await_transform(A&& a);
    };

    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }
    std::coroutine_handle<promise_type> Release() {
        auto h = _h;
        _h = {};
        return h;
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _h(h) {}
    std::coroutine_handle<promise_type> _h;
};

// ---- awaitables usable inside a Routine ----
struct NextFrame {};
struct WaitEndOfFrame {};
struct WaitSeconds {
    double seconds;
};
struct WaitSecondsRealtime {
    double seconds;
};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};
// Any end state of the task; never rethrows.
struct WaitForTask {
    std::shared_ptr<const TaskBase> task;
    template <class T>
    explicit WaitForTask(const T& t) : task(t.Base()) {}
};
struct WaitFor {
    std::function<bool()> isDone;
    explicit WaitFor(const AsyncOperation& op);
};
struct WaitForRoutine {
    RoutineHandle handle;
};
// Until isDone holds or realtimeLimit unscaled seconds have passed, whichever comes first. isDone must change
// only through work on the main thread's queue (a posted completion), which brings a frame of its own, so
// an idle frame loop may sleep meanwhile instead of testing it every frame.
struct WaitForCompletion {
    std::function<bool()> isDone;
    double realtimeLimit;
};

namespace detail {
RoutineWait MakeWait(NextFrame);
RoutineWait MakeWait(WaitEndOfFrame);
RoutineWait MakeWait(WaitSeconds);
RoutineWait MakeWait(WaitSecondsRealtime);
RoutineWait MakeWait(WaitUntil);
RoutineWait MakeWait(WaitWhile);
RoutineWait MakeWait(WaitForTask);
RoutineWait MakeWait(WaitFor);
RoutineWait MakeWait(WaitForRoutine);
RoutineWait MakeWait(WaitForCompletion);

void Suspend(uint64_t routineId, RoutineWait wait);

struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        Suspend(h.promise().id, std::move(wait));
    }
    void await_resume() const noexcept {}
};
} // namespace detail

template <class A>
auto Routine::promise_type::await_transform(A&& a) {
    return detail::RoutineAwaiter{detail::MakeWait(std::forward<A>(a))};
}

// The frame loop's side of routines and scheduled calls.
class Scheduler {
public:
    static RoutineHandle Start(Behaviour& owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Behaviour& owner);
    static bool IsRunning(RoutineHandle handle);
    static void RunRoutines();   // phase 7
    static void RunEndOfFrame(); // phase 12
    static size_t RoutineCount();

    static void ScheduleCall(Behaviour& owner, std::string name, double seconds, std::function<void()> fn);
    static void CancelCall(const Behaviour& owner, const std::string& name);
    static void CancelAllCalls(const Behaviour& owner);
    static bool IsCallScheduled(const Behaviour& owner, const std::string& name);
    static void RunScheduledCalls(); // phase 8
    static size_t ScheduledCallCount();
    // Real seconds from the current frame during which no routine or scheduled call needs a frame: 0 when
    // one does (it waits for the next frame or for a condition), infinity when none is left. A scaled wait
    // counts at most a third of a second ahead, what a frame can move the scaled clock on by.
    static double IdleSeconds();

    static void Reset();
};

} // namespace Engine
