#include "engine/core/MainThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace Engine {
namespace {
struct QueueState {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<MainThread::Job> jobs;
};
QueueState& Q() {
    static QueueState q;
    return q;
}
} // namespace

void MainThread::Post(Job job) {
    auto& q = Q();
    {
        std::lock_guard lock(q.mutex);
        q.jobs.push_back(std::move(job));
    }
    q.cv.notify_one();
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
    return ran;
}

void MainThread::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    auto& q = Q();
    std::unique_lock lock(q.mutex);
    q.cv.wait_until(lock, deadline, [&] { return !q.jobs.empty(); });
}

void MainThread::Clear() {
    std::deque<Job> old;
    {
        auto& q = Q();
        std::lock_guard lock(q.mutex);
        old.swap(q.jobs);
    }
    // destroyed outside the lock: a job's captures may post again
}

bool MainThread::HasPending() {
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    return !q.jobs.empty();
}

} // namespace Engine
