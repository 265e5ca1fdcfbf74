#include "engine/core/MainThread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {
namespace {
struct QueueState {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<MainThread::Job> jobs;
    bool woken = false;                              // guarded by mutex
    std::atomic<IMainThreadWaiter*> waiter{nullptr}; // set once, on the main thread
    std::atomic<std::thread::id> waiting{};          // the thread in the waiter's wait, if any
    // Main thread only.
    struct Watch {
        int fd;
        bool watched = false;
        bool arrived = false;
    };
    std::vector<Watch> watches;
    Watch* Find(int fd) {
        for (Watch& w : watches)
            if (w.fd == fd) return &w;
        return nullptr;
    }
    bool AnyArrived() const {
        for (const Watch& w : watches)
            if (w.arrived) return true;
        return false;
    }
};
QueueState& Q() {
    static QueueState q;
    return q;
}

// True when the wait should end: a job, a wake-up or watched input. Clears the wake-up.
bool TakeReason(QueueState& q) {
    std::lock_guard lock(q.mutex);
    const bool reason = !q.jobs.empty() || q.woken || q.AnyArrived();
    q.woken = false;
    return reason;
}
} // namespace

void MainThread::Post(Job job) {
    auto& q = Q();
    {
        std::lock_guard lock(q.mutex);
        q.jobs.push_back(std::move(job));
    }
    q.cv.notify_one();
    // A post from the waiting thread itself (an I/O handler), or while no one waits, needs no wake-up: the
    // wait checks the queue before it blocks.
    if (const std::thread::id waiter = q.waiting.load();
        waiter != std::thread::id() && waiter != std::this_thread::get_id()) {
        if (IMainThreadWaiter* w = q.waiter.load()) w->Wake();
    }
}

void MainThread::Wake() {
    auto& q = Q();
    {
        std::lock_guard lock(q.mutex);
        q.woken = true;
    }
    q.cv.notify_one();
    if (IMainThreadWaiter* w = q.waiter.load()) w->Wake();
}

int MainThread::Drain(int maxItems) {
    auto& q = Q();
    int ran = 0;
    while (ran < maxItems) {
        Job job;
        {
            std::lock_guard lock(q.mutex);
            if (q.jobs.empty()) break;
            job = std::move(q.jobs.front());
            q.jobs.pop_front();
        }
        ++ran;
        job(); // jobs catch their own errors
    }
    // I/O that is ready now goes on; what it completes runs in the next drain, as it would have had it
    // come a moment later.
    if (IMainThreadWaiter* w = q.waiter.load()) w->Poll();
    return ran;
}

void MainThread::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    auto& q = Q();
    IMainThreadWaiter* w = q.waiter.load();
    if (!w) {
        std::unique_lock lock(q.mutex);
        const auto ready = [&] { return !q.jobs.empty() || q.woken; };
        if (deadline == std::chrono::steady_clock::time_point::max())
            q.cv.wait(lock, ready);
        else
            q.cv.wait_until(lock, deadline, ready);
        q.woken = false;
        return;
    }
    w->Poll();
    for (;;) {
        q.waiting.store(std::this_thread::get_id());
        // Checked after `waiting` is set: a post from now on wakes the waiter.
        if (TakeReason(q) || std::chrono::steady_clock::now() >= deadline) break;
        w->WaitUntil(deadline);
        q.waiting.store(std::thread::id());
    }
    q.waiting.store(std::thread::id());
}

void MainThread::Clear() {
    std::deque<Job> old;
    {
        auto& q = Q();
        std::lock_guard lock(q.mutex);
        old.swap(q.jobs);
        q.woken = false;
    }
    // destroyed outside the lock: a job's captures may post again
}

bool MainThread::HasPending() {
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    return !q.jobs.empty();
}

void MainThread::SetWaiter(IMainThreadWaiter* waiter) {
    Q().waiter.store(waiter);
}

IMainThreadWaiter* MainThread::Waiter() {
    return Q().waiter.load();
}

bool MainThread::WatchInput(int fd) {
    auto& q = Q();
    QueueState::Watch* watch = q.Find(fd);
    if (watch && (watch->arrived || watch->watched)) return true;
    IMainThreadWaiter* w = q.waiter.load();
    if (!w) return false;
    const bool watched = w->WatchReadable(fd, [fd] {
        if (QueueState::Watch* ready = Q().Find(fd)) {
            ready->watched = false;
            ready->arrived = true;
        }
    });
    if (!watched) return false;
    if (!watch) watch = &q.watches.emplace_back(QueueState::Watch{fd});
    watch->watched = true;
    return true;
}

bool MainThread::InputArrived(int fd) {
    const QueueState::Watch* watch = Q().Find(fd);
    return watch && watch->arrived;
}

bool MainThread::InputArrived() {
    return Q().AnyArrived();
}

void MainThread::TakeInputArrived(int fd) {
    if (QueueState::Watch* watch = Q().Find(fd)) watch->arrived = false;
}

void MainThread::ForgetInput(int fd) {
    auto& q = Q();
    std::erase_if(q.watches, [fd](const QueueState::Watch& w) { return w.fd == fd; });
    if (IMainThreadWaiter* w = q.waiter.load()) w->ForgetReadable(fd);
}

} // namespace Engine
