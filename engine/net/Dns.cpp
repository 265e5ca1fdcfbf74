/*
 * Turns a host name into address strings, at once where no network query is needed and otherwise
 * on one background thread. ResolveAsync tries ResolveNow first; only when that gives nullopt does
 * it queue a job, and the first such job starts the worker. Both paths end in Deliver, which posts
 * the completion to the main thread, so a caller gets its answer the same way in either case. The
 * mutex guards the job queue and the stop flag, while a separate shared flag makes completions
 * still waiting in the main thread's queue do nothing once the object is destroyed.
 */
#include "engine/net/Dns.h"

#include "engine/core/MainThread.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace Engine::Net {
namespace {

// getaddrinfo's answer, IPv4 first, each address once; nothing when it fails.
std::optional<std::vector<std::string>> Lookup(const std::string& host, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may return the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return std::nullopt;
    std::vector<std::string> v4, v6;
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

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string WithoutComment(std::string line) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    return line;
}

// Whether the "hosts:" line of nsswitch.conf names the hosts file as its first source.
bool FilesFirst(const std::string& nsswitchFile) {
    std::ifstream in(nsswitchFile);
    std::string line;
    while (std::getline(in, line)) {
        const std::string l = WithoutComment(line);
        std::size_t i = l.find_first_not_of(" \t");
        // This tests only a prefix: "hostsx: files" passes here but is dropped below, where a ':'
        // must follow the five letters, with or without blanks between.
        if (i == std::string::npos || l.compare(i, 5, "hosts") != 0) continue;
        i = l.find_first_not_of(" \t", i + 5);
        if (i == std::string::npos || l[i] != ':') continue;
        std::istringstream sources(l.substr(i + 1));
        std::string first;
        // The first matching line decides. "hosts: files dns" gives "files" and true; "hosts: dns
        // files" gives "dns" and false; a line with no source leaves the word empty, so false.
        sources >> first;
        return first == "files";
    }
    return false; // the system's default consults the network first
}

bool ListedIn(const std::string& host, const std::string& hostsFile) {
    std::ifstream in(hostsFile);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(WithoutComment(line));
        std::string address, name;
        if (!(words >> address)) continue;
        // Every word after the address counts, so aliases match as well as the first name.
        while (words >> name)
            if (SameName(name, host)) return true;
    }
    return false;
}

// A name that getaddrinfo answers from the hosts file, without a query on the network.
bool NameInHostsFile(const std::string& host, const std::string& hostsFile, const std::string& nsswitchFile) {
    // Being listed is not enough: if another source comes first, getaddrinfo may query it before
    // reaching the hosts file.
    return ListedIn(host, hostsFile) && FilesFirst(nsswitchFile);
}

constexpr const char* kHostsFile = "/etc/hosts";
constexpr const char* kNsswitchFile = "/etc/nsswitch.conf";

} // namespace

struct Dns::Impl {
    struct Job {
        std::string host;
        Completion onDone;
    };

    // Shared, because a posted completion holds its own copy and can outlive Impl.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // main thread only
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread worker; // calling thread only

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [&] { return stopping || !jobs.empty(); });
                // Checked before the queue is read, so jobs still waiting at shutdown are
                // discarded without a lookup or a completion.
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // The lock is released by now, so a slow lookup does not hold up ResolveAsync.
            Deliver(std::move(job.onDone), Resolve(job.host));
        }
    }

    // The completion moves to the main thread whole, so whatever it captured dies there.
    void Deliver(Completion onDone, std::vector<std::string> addresses) {
        MainThread::Post(
            [alive = alive, onDone = std::move(onDone), addresses = std::move(addresses)]() mutable {
                // The flag is read when the post runs, not when it is made, so destruction in
                // between still cancels the call.
                if (*alive && onDone) onDone(std::move(addresses));
            });
    }
};

Dns::Dns() : _impl(std::make_unique<Impl>()) {}

// The worker uses a raw pointer to Impl, so it must be joined before Impl is freed. A lookup
// already under way is not interrupted; the join waits for it to return.
Dns::~Dns() {
    *_impl->alive = false;
    {
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->cv.notify_all();
    if (_impl->worker.joinable()) _impl->worker.join();
}

void Dns::ResolveAsync(const std::string& host, Completion onDone) {
    if (auto now = ResolveNow(host)) {
        // from the main thread this post wakes nothing: the queue is read before the loop sleeps
        _impl->Deliver(std::move(onDone), std::move(*now));
        return;
    }
    {
        std::lock_guard lock(_impl->mutex);
        _impl->jobs.push_back(Impl::Job{host, std::move(onDone)});
        if (!_impl->worker.joinable()) _impl->worker = std::thread([impl = _impl.get()] { impl->Run(); });
    }
    _impl->cv.notify_one();
}

// nullopt means the answer may need the network; an empty list is a final answer with no
// addresses, as for an empty host.
std::optional<std::vector<std::string>> Dns::ResolveNow(const std::string& host) {
    if (host.empty()) return std::vector<std::string>{};
    if (auto literal = Lookup(host, AI_NUMERICHOST)) return literal;
    if (!NameInHostsFile(host, kHostsFile, kNsswitchFile)) return std::nullopt;
    return Resolve(host);
}

// Blocks until getaddrinfo returns. A failed lookup gives an empty list, so callers cannot tell
// the cause.
std::vector<std::string> Dns::Resolve(const std::string& host) {
    if (host.empty()) return {};
    return Lookup(host, 0).value_or(std::vector<std::string>{});
}

// Makes the same choice as ResolveNow, but with the two file paths supplied by the caller and
// without looking up a listed name.
bool Dns::AnsweredLocally(const std::string& host, const std::string& hostsFile,
                          const std::string& nsswitchFile) {
    if (host.empty() || Lookup(host, AI_NUMERICHOST)) return true;
    return NameInHostsFile(host, hostsFile, nsswitchFile);
}

} // namespace Engine::Net
