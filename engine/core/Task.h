#pragma once
#include "engine/core/Errors.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/UnhandledErrors.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

// The owner chain of a flow: a flow whose owner (or whose awaiting flow's owner) is dead is cancelled at
// its next await.
struct FlowLink {
    OwnerToken owner;
    std::shared_ptr<FlowLink> parent;
    bool IsCancelled() const {
        for (const FlowLink* l = this; l; l = l->parent.get())
            if (!l->owner.IsAlive()) return true;
        return false;
    }
};

namespace detail {

// Something to run when a task ends: a suspended coroutine (owned: destroyed if never resumed) or a callback.
class Continuation {
public:
    Continuation() = default;
    explicit Continuation(std::coroutine_handle<> h) : _h(h) {}
    explicit Continuation(std::function<void()> fn) : _fn(std::move(fn)) {}
    Continuation(Continuation&& o) noexcept : _h(std::exchange(o._h, {})), _fn(std::move(o._fn)) {}
    Continuation& operator=(Continuation&& o) noexcept {
        if (this != &o) {
            Drop();
            _h = std::exchange(o._h, {});
            _fn = std::move(o._fn);
        }
        return *this;
    }
    ~Continuation() { Drop(); }
    void Run() {
        if (_h) {
            auto h = std::exchange(_h, {});
            h.resume();
        } else if (_fn) {
            auto fn = std::move(_fn);
            _fn = nullptr;
            UnhandledErrors::Guard("task continuation", fn);
        }
    }

private:
    void Drop() {
        if (_h) std::exchange(_h, {}).destroy();
    }
    std::coroutine_handle<> _h;
    std::function<void()> _fn;
};

} // namespace detail

// Type-erased view of a task's state.
class TaskBase {
public:
    virtual ~TaskBase() = default;
    bool IsCompleted() const { return _completed; }
    bool IsFaulted() const { return _completed && _error != nullptr; }
    bool IsCanceled() const;
    std::exception_ptr Exception() const { return _error; }

    void AddContinuation(detail::Continuation c) {
        if (_completed)
            c.Run();
        else
            _continuations.push_back(std::move(c));
    }
    std::shared_ptr<FlowLink> link; // set for coroutine tasks

protected:
    void Finish() {
        _completed = true;
        auto list = std::move(_continuations);
        _continuations.clear();
        for (auto& c : list)
            c.Run();
    }
    // Drops the waiting continuations without running them (their frames are destroyed).
    void Abandon() {
        auto list = std::move(_continuations);
        _continuations.clear();
    }
    bool _completed = false;
    std::exception_ptr _error;
    std::vector<detail::Continuation> _continuations;

    template <class>
    friend class TaskState;
    template <class>
    friend struct TaskPromise;
    template <class>
    friend class TaskCompletionSource;
    friend struct TaskFinalAwaiter;
};

template <class T>
class TaskState : public TaskBase {
public:
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    void SetValueAndFinish(auto&&... v) {
        if (_completed) return;
        if constexpr (std::is_void_v<T>)
            value = true;
        else
            value.emplace(std::forward<decltype(v)>(v)...);
        Finish();
    }
    void SetErrorAndFinish(std::exception_ptr e) {
        if (_completed) return;
        _error = e;
        Finish();
    }
    void AbandonNow() { Abandon(); }
    void StoreError(std::exception_ptr e) { _error = e; }
};

template <class T>
struct TaskPromise;

// A task: starts at once, runs until its first real suspension, resumes on the main thread. A shared handle:
// many can await it or poll it.
template <class T = void>
class Task {
public:
    using promise_type = TaskPromise<T>;
    using State = TaskState<T>;

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : _state(std::move(s)) {}

    bool IsValid() const { return _state != nullptr; }
    bool IsCompleted() const { return _state && _state->IsCompleted(); }
    bool IsFaulted() const { return _state && _state->IsFaulted(); }
    bool IsCanceled() const { return _state && _state->IsCanceled(); }
    std::exception_ptr Exception() const { return _state ? _state->Exception() : nullptr; }

    // The result; rethrows the task's error. Only for completed tasks.
    decltype(auto) Result() const {
        if (!_state || !_state->IsCompleted())
            throw std::logic_error("Task::Result on a task that is not completed");
        if (_state->Exception()) std::rethrow_exception(_state->Exception());
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*_state->value);
    }

    std::shared_ptr<const TaskBase> Base() const { return _state; }
    const std::shared_ptr<State>& StatePtr() const { return _state; }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return !state || state->IsCompleted(); }
        void await_suspend(std::coroutine_handle<> h) { state->AddContinuation(detail::Continuation(h)); }
        T await_resume() const {
            if (!state) throw std::logic_error("awaiting an empty task");
            if (state->Exception()) std::rethrow_exception(state->Exception());
            if constexpr (!std::is_void_v<T>) return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

private:
    std::shared_ptr<State> _state;
};

namespace detail {

// Wraps every await of a task coroutine: after it resumes, a flow whose owner died stops here.
template <class A>
struct CheckedAwaiter {
    A inner;
    std::shared_ptr<FlowLink> link;
    bool await_ready() { return inner.await_ready(); }
    template <class H>
    auto await_suspend(H h) {
        return inner.await_suspend(h);
    }
    decltype(auto) await_resume() {
        if (link && link->IsCancelled()) throw OperationCanceledError("The owner of this flow is gone.");
        return inner.await_resume();
    }
};

template <class A>
auto GetAwaiter(A&& a) {
    if constexpr (requires { std::forward<A>(a).operator co_await(); })
        return std::forward<A>(a).operator co_await();
    else
        return std::forward<A>(a);
}

} // namespace detail

struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        // Take the state, free the frame, then run the awaiters: nothing of the frame is touched after.
        auto state = std::move(h.promise().state);
        h.destroy();
        if (state) state->Finish();
    }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    TaskPromiseBase() { state->link = std::make_shared<FlowLink>(); }
    ~TaskPromiseBase() {
        // A frame destroyed before it finished (its awaited operation was dropped): those waiting on it go
        // too.
        if (state && !state->IsCompleted()) state->AbandonNow();
    }
    Task<T> get_return_object() { return Task<T>(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    TaskFinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->StoreError(std::current_exception()); }

    template <class A>
    auto await_transform(A&& a) {
        using Aw = std::decay_t<decltype(detail::GetAwaiter(std::forward<A>(a)))>;
        Aw inner = detail::GetAwaiter(std::forward<A>(a));
        if constexpr (requires { inner.state->link; }) {
            // a task awaited by this flow inherits its owner
            if (inner.state && inner.state->link && !inner.state->link->parent &&
                inner.state->link != state->link)
                inner.state->link->parent = state->link;
        }
        return detail::CheckedAwaiter<Aw>{std::move(inner), state->link};
    }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    template <class V>
    void return_value(V&& v) {
        this->state->value.emplace(std::forward<V>(v));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    void return_void() { this->state->value = true; }
};

inline bool TaskBase::IsCanceled() const {
    if (!_completed || !_error) return false;
    try {
        std::rethrow_exception(_error);
    } catch (const OperationCanceledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace detail {
// Posts the completion of a task state. A completion dropped unrun (the queue cleared at shutdown) abandons
// the state, so the frames waiting on it are freed instead of leaking in a cycle.
template <class T, class F>
void PostCompletion(std::shared_ptr<TaskState<T>> state, F complete) {
    struct Pending {
        std::shared_ptr<TaskState<T>> state;
        std::optional<F> complete;
        bool ran = false;
        ~Pending() {
            if (!ran && state) state->AbandonNow();
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->state = std::move(state);
    pending->complete.emplace(std::move(complete));
    MainThread::Post([pending] {
        pending->ran = true;
        (*pending->complete)(*pending->state);
    });
}
} // namespace detail

// A task completed by hand. SetResult posts: it never resumes anyone inside the call. When the last copy of
// a source goes away without a result, its awaiters are dropped (their frames freed, nothing more runs).
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _src(std::make_shared<Source>()) {}
    Task<T> GetTask() const { return Task<T>(_src->state); }
    template <class... V>
    void SetResult(V&&... v) {
        if (_src->set) return;
        _src->set = true;
        if constexpr (std::is_void_v<T>) {
            detail::PostCompletion(_src->state, [](TaskState<T>& s) { s.SetValueAndFinish(); });
        } else {
            detail::PostCompletion(_src->state, [val = T(std::forward<V>(v)...)](TaskState<T>& s) mutable {
                s.SetValueAndFinish(std::move(val));
            });
        }
    }
    void SetException(std::exception_ptr e) {
        if (_src->set) return;
        _src->set = true;
        detail::PostCompletion(_src->state, [e](TaskState<T>& s) { s.SetErrorAndFinish(e); });
    }
    void SetCanceled() { SetException(std::make_exception_ptr(OperationCanceledError())); }
    bool IsSet() const { return _src->set; }

private:
    struct Source {
        std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
        bool set = false;
        ~Source() {
            if (!set) state->AbandonNow();
        }
    };
    std::shared_ptr<Source> _src;
};

// ---- cancellation ----
class CancellationToken {
public:
    CancellationToken() = default;
    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return _s != nullptr; }
    // fn runs at once if already cancelled; returns an id for Unregister.
    uint64_t Register(std::function<void()> fn) const;
    void Unregister(uint64_t id) const;

private:
    friend class CancellationTokenSource;
    struct Shared {
        bool cancelled = false;
        uint64_t nextId = 0;
        std::vector<std::pair<uint64_t, std::function<void()>>> callbacks;
    };
    explicit CancellationToken(std::shared_ptr<Shared> s) : _s(std::move(s)) {}
    std::shared_ptr<Shared> _s;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : _s(std::make_shared<CancellationToken::Shared>()) {}
    CancellationToken Token() const { return CancellationToken(_s); }
    void Cancel();
    bool IsCancellationRequested() const { return _s->cancelled; }

private:
    std::shared_ptr<CancellationToken::Shared> _s;
};

class Tasks {
public:
    // Completes after ms of unscaled time, in phase 10; ms <= 0 is already done. Cancelling makes the await
    // throw OperationCanceledError.
    static Task<> Delay(int64_t ms, CancellationToken token = {});
    static Task<> CompletedTask();
    template <class T>
    static Task<T> FromResult(T v) {
        auto s = std::make_shared<TaskState<T>>();
        s->SetValueAndFinish(std::move(v));
        return Task<T>(s);
    }
    template <class T>
    static Task<T> FromException(std::exception_ptr e) {
        auto s = std::make_shared<TaskState<T>>();
        s->SetErrorAndFinish(e);
        return Task<T>(s);
    }
    // Runs a pure function on the worker thread; the task completes on the main thread.
    template <class F>
    static auto RunOnWorker(F fn) -> Task<std::invoke_result_t<F>> {
        using R = std::invoke_result_t<F>;
        auto s = std::make_shared<TaskState<R>>();
        PostToWorker([s, fn = std::move(fn)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    fn();
                    detail::PostCompletion(s, [](TaskState<R>& st) { st.SetValueAndFinish(); });
                } else {
                    auto r = fn();
                    detail::PostCompletion(s, [r = std::move(r)](TaskState<R>& st) mutable {
                        st.SetValueAndFinish(std::move(r));
                    });
                }
            } catch (...) {
                detail::PostCompletion(
                    s, [e = std::current_exception()](TaskState<R>& st) { st.SetErrorAndFinish(e); });
            }
        });
        return Task<R>(s);
    }

    // Frame loop: runs due delays (phase 10).
    static void RunDueTimers();
    // Unscaled monotonic time of the next timer, or -1.
    static int64_t NextTimerNs();
    static size_t PendingTimers();
    static void Reset();
    static void StopWorker();

private:
    static void PostToWorker(std::function<void()> job);
};

// Starts a flow that nobody awaits. Bound to an owner, it is cancelled at its next await once the owner is
// gone; an error that escapes it goes to the unhandled-error log.
template <class T>
void StartFlow(const Object& owner, const Task<T>& task) {
    if (!task.IsValid()) return;
    if (task.StatePtr()->link) task.StatePtr()->link->owner = OwnerToken(owner);
    StartFlow(task);
}
template <class T>
void StartFlow(const Task<T>& task) {
    if (!task.IsValid()) return;
    auto base = task.StatePtr();
    base->AddContinuation(detail::Continuation(std::function<void()>([weak = std::weak_ptr<TaskBase>(base)] {
        auto s = weak.lock();
        if (!s || !s->IsFaulted() || s->IsCanceled()) return;
        UnhandledErrors::Report("async flow", s->Exception());
    })));
}

} // namespace Engine
