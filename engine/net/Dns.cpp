#include "engine/net/Dns.h"

#include "engine/core/MainThread.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Engine::Net {

struct Dns::Impl {
    struct Job {
        std::string host;
        Completion onDone;
    };

    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // main thread only
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread worker;

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            auto addresses = Resolve(job.host);
            // The completion moves to the main thread whole, so whatever it captured dies there.
            MainThread::Post(
                [alive = alive, onDone = std::move(job.onDone), addresses = std::move(addresses)]() mutable {
                    if (*alive && onDone) onDone(std::move(addresses));
                });
        }
    }
};

Dns::Dns() : _impl(std::make_unique<Impl>()) {
    _impl->worker = std::thread([impl = _impl.get()] { impl->Run(); });
}

Dns::~Dns() {
    *_impl->alive = false;
    {
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->cv.notify_all();
    _impl->worker.join();
}

void Dns::ResolveAsync(const std::string& host, Completion onDone) {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->jobs.push_back(Impl::Job{host, std::move(onDone)});
    }
    _impl->cv.notify_one();
}

std::vector<std::string> Dns::Resolve(const std::string& host) {
    std::vector<std::string> v4, v6;
    if (host.empty()) return v4;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return v4;
    for (addrinfo* it = list; it; it = it->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        if (it->ai_family == AF_INET) {
            auto* sa = reinterpret_cast<sockaddr_in*>(it->ai_addr);
            if (inet_ntop(AF_INET, &sa->sin_addr, text, sizeof text))
                if (std::find(v4.begin(), v4.end(), text) == v4.end()) v4.emplace_back(text);
        } else if (it->ai_family == AF_INET6) {
            auto* sa = reinterpret_cast<sockaddr_in6*>(it->ai_addr);
            if (inet_ntop(AF_INET6, &sa->sin6_addr, text, sizeof text))
                if (std::find(v6.begin(), v6.end(), text) == v6.end()) v6.emplace_back(text);
        }
    }
    freeaddrinfo(list);
    v4.insert(v4.end(), v6.begin(), v6.end());
    return v4;
}

} // namespace Engine::Net
