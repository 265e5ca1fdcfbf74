/*
 * Implements cancellation tokens, timed delays and one background worker thread for tasks. Delay
 * parks a task state in a map ordered by due time, and RunDueTimers finishes the due ones, running
 * their awaiters on the calling thread. Cancelling a token only moves its timers to the front of
 * that map. Tokens and timers have no lock and must stay on one thread; only the worker's queue
 * and flags are guarded by a mutex.
 */
#include "engine/core/Task.h"
#include "engine/core/Clock.h"

#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace Engine {

bool CancellationToken::IsCancellationRequested() const {
    return _s && _s->cancelled;
}

uint64_t CancellationToken::Register(std::function<void()> fn) const {
    if (!_s) return 0;
    // Here fn runs inside the call and nothing is stored. The 0 returned is never a real id, since
    // ids start at 1, and Unregister ignores it.
    if (_s->cancelled) {
        fn();
        return 0;
    }
    uint64_t id = ++_s->nextId;
    _s->callbacks.emplace_back(id, std::move(fn));
    return id;
}

void CancellationToken::Unregister(uint64_t id) const {
    if (!_s || !id) return;
    std::erase_if(_s->callbacks, [id](auto& p) { return p.first == id; });
}

void CancellationTokenSource::Cancel() {
    if (_s->cancelled) return;
    _s->cancelled = true;
    // The list is taken out first, so callbacks can call Register or Unregister without disturbing
    // this loop. With the flag already set, a Register made from one runs at once.
    auto callbacks = std::move(_s->callbacks);
    _s->callbacks.clear();
    for (auto& [_, fn] : callbacks)
        UnhandledErrors::Guard("cancellation callback", fn);
}

namespace {
struct Timer {
    std::shared_ptr<TaskState<void>> state;
    CancellationToken token;
    uint64_t registration = 0;
    bool canceled = false;
};
struct TimerState {
    uint64_t nextSeq = 0;
    // Keyed by due time in nanoseconds, then by sequence number, so delays due at the same instant
    // stay distinct and finish in the order they were made.
    std::map<std::pair<int64_t, uint64_t>, Timer> timers;
};
TimerState& T() {
    static TimerState t;
    return t;
}

struct Worker {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> jobs;
    std::thread thread;
    bool stop = false;
    bool started = false;
    ~Worker() { Tasks::StopWorker(); }
};
Worker& Wk() {
    static Worker w;
    return w;
}
} // namespace

Task<> Tasks::CompletedTask() {
    auto s = std::make_shared<TaskState<void>>();
    s->SetValueAndFinish();
    return Task<>(s);
}

Task<> Tasks::Delay(int64_t ms, CancellationToken token) {
    auto s = std::make_shared<TaskState<void>>();
    if (token.IsCancellationRequested()) {
        s->SetErrorAndFinish(std::make_exception_ptr(OperationCanceledError()));
        return Task<>(s);
    }
    if (ms <= 0) {
        s->SetValueAndFinish();
        return Task<>(s);
    }
    auto& t = T();
    // For example, 5 ms asked at 1000000 ns is due at 6000000 ns.
    const int64_t due = Clock::MonotonicNs() + ms * 1000000;
    auto key = std::make_pair(due, ++t.nextSeq);
    Timer timer{s, token, 0};
    if (token.CanBeCanceled()) {
        timer.registration = token.Register([key] {
            // due at once, as a cancellation: it ends in the next queue turn, never inside Cancel
            auto& tt = T();
            auto it = tt.timers.find(key);
            if (it == tt.timers.end()) return;
            auto node = tt.timers.extract(it);
            node.mapped().canceled = true;
            // The smallest possible time sorts before every real one and is always due, so the
            // next check of the map takes it.
            node.key() = std::make_pair(std::numeric_limits<int64_t>::min(), key.second);
            tt.timers.insert(std::move(node));
        });
    }
    t.timers.emplace(key, std::move(timer));
    return Task<>(s);
}

void Tasks::RunDueTimers() {
    auto& t = T();
    // Read once, so a positive delay started by a resumed flow falls after it and cannot keep this
    // loop going.
    const int64_t now = Clock::MonotonicNs();
    while (!t.timers.empty() && t.timers.begin()->first.first <= now) {
        auto node = t.timers.extract(t.timers.begin());
        Timer& timer = node.mapped();
        // Unregistered before finishing, as the awaiters may run right away and cancel the same
        // token.
        timer.token.Unregister(timer.registration);
        if (timer.canceled)
            timer.state->SetErrorAndFinish(std::make_exception_ptr(OperationCanceledError()));
        else
            timer.state->SetValueAndFinish();
    }
}

int64_t Tasks::NextTimerNs() {
    auto& t = T();
    return t.timers.empty() ? -1 : t.timers.begin()->first.first;
}

size_t Tasks::PendingTimers() {
    return T().timers.size();
}

void Tasks::Reset() {
    // Emptied before abandoning, since freeing the waiting frames can run destructors that come
    // back here. Token callbacks left behind find no key and do nothing.
    auto timers = std::move(T().timers);
    T().timers.clear();
    for (auto& [_, timer] : timers)
        timer.state->AbandonNow();
}

void Tasks::PostToWorker(std::function<void()> job) {
    auto& w = Wk();
    std::lock_guard lock(w.mutex);
    if (w.stop) return;
    if (!w.started) {
        w.started = true;
        w.thread = std::thread([&w] {
            for (;;) {
                std::function<void()> j;
                {
                    std::unique_lock l(w.mutex);
                    w.cv.wait(l, [&] { return w.stop || !w.jobs.empty(); });
                    // Stopping ends the thread only once the queue is empty, so jobs already
                    // accepted still run.
                    if (w.jobs.empty()) return;
                    j = std::move(w.jobs.front());
                    w.jobs.pop_front();
                }
                // Runs without the lock, so a long job does not block posting.
                j();
            }
        });
    }
    w.jobs.push_back(std::move(job));
    w.cv.notify_one();
}

void Tasks::StopWorker() {
    auto& w = Wk();
    {
        std::lock_guard lock(w.mutex);
        w.stop = true;
    }
    w.cv.notify_all();
    // Joined with the mutex released, because the worker needs it to drain the queue. The flags
    // are then cleared, and a later post starts a new thread.
    if (w.thread.joinable()) w.thread.join();
    std::lock_guard lock(w.mutex);
    w.jobs.clear();
    w.stop = false;
    w.started = false;
}

} // namespace Engine
