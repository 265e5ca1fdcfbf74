#include "engine/net/Pinger.h"

#include "engine/core/MainThread.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char kEchoRequestV4 = 8, kEchoReplyV4 = 0;
constexpr unsigned char kEchoRequestV6 = 128, kEchoReplyV6 = 129;

void PostResult(std::shared_ptr<PingHandle> handle, int timeMs) {
    MainThread::Post([handle = std::move(handle), timeMs] { handle->Complete(timeMs); });
}

} // namespace

std::string Pinger::BuildEchoRequest(std::uint16_t sequence, bool ipv6) {
    std::string packet(16, '\0');
    packet[0] = static_cast<char>(ipv6 ? kEchoRequestV6 : kEchoRequestV4);
    packet[6] = static_cast<char>(sequence >> 8);
    packet[7] = static_cast<char>(sequence & 0xFF);
    std::memcpy(&packet[8], "boardgms", 8);
    return packet;
}

bool Pinger::IsEchoReply(std::string_view datagram, std::uint16_t sequence, bool ipv6) {
    if (datagram.size() < 8) return false;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(datagram[i]); };
    if (byte(0) != (ipv6 ? kEchoReplyV6 : kEchoReplyV4) || byte(1) != 0) return false;
    return ((byte(6) << 8) | byte(7)) == sequence;
}

struct Pinger::Impl {
    struct Request {
        std::shared_ptr<PingHandle> handle;
        sockaddr_storage address{};
        socklen_t addressLength = 0;
        bool ipv6 = false;
        std::uint16_t tcpPort = 0;
    };
    struct Active {
        std::shared_ptr<PingHandle> handle;
        int fd = -1;
        std::uint16_t sequence = 0;
        bool ipv6 = false;
        bool tcp = false;
        Clock::time_point start;
        Clock::time_point deadline;
    };

    std::chrono::milliseconds timeout;
    Method method = Method::IcmpOrTcp;
    int wakeFd = -1;
    std::mutex mutex;
    std::deque<Request> incoming; // guarded by mutex
    bool stopping = false;        // guarded by mutex
    std::vector<Active> active;   // worker thread (the main thread once it has joined)
    std::uint16_t nextSequence = 1;
    std::thread worker;

    void Wake() {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(wakeFd, &one, sizeof one);
    }

    void StartPing(Request request) {
        if (method == Method::TcpOnly) return StartConnect(std::move(request));
        const int family = request.ipv6 ? AF_INET6 : AF_INET;
        const int protocol = request.ipv6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
        int fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
        if (fd < 0) return StartConnect(std::move(request)); // ICMP not allowed here
        Active a;
        a.handle = std::move(request.handle);
        a.fd = fd;
        a.ipv6 = request.ipv6;
        a.sequence = nextSequence++;
        if (nextSequence == 0) nextSequence = 1;
        std::string packet = BuildEchoRequest(a.sequence, a.ipv6);
        a.start = Clock::now();
        a.deadline = a.start + timeout;
        if (sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&request.address),
                   request.addressLength) < 0) {
            const int error = errno;
            close(fd);
            request.handle = std::move(a.handle);
            if (error == EPERM || error == EACCES) return StartConnect(std::move(request));
            return PostResult(std::move(request.handle), -1);
        }
        active.push_back(std::move(a));
    }

    void StartConnect(Request request) {
        if (request.tcpPort == 0) return PostResult(std::move(request.handle), -1);
        if (request.ipv6)
            reinterpret_cast<sockaddr_in6*>(&request.address)->sin6_port = htons(request.tcpPort);
        else
            reinterpret_cast<sockaddr_in*>(&request.address)->sin_port = htons(request.tcpPort);
        int fd = socket(request.ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return PostResult(std::move(request.handle), -1);
        Active a;
        a.handle = std::move(request.handle);
        a.fd = fd;
        a.ipv6 = request.ipv6;
        a.tcp = true;
        a.start = Clock::now();
        a.deadline = a.start + timeout;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&request.address), request.addressLength) == 0 ||
            errno == ECONNREFUSED)
            return Finish(a, ElapsedMs(a));
        if (errno != EINPROGRESS) {
            close(fd);
            return PostResult(std::move(a.handle), -1);
        }
        active.push_back(std::move(a));
    }

    static int ElapsedMs(const Active& a) {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - a.start).count());
    }

    // The connect has ended: accepted or refused is an answer of the host.
    void Connected(Active& a) {
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(a.fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) error = errno;
        Finish(a, error == 0 || error == ECONNREFUSED ? ElapsedMs(a) : -1);
    }

    void Finish(Active& a, int timeMs) {
        close(a.fd);
        a.fd = -1;
        PostResult(std::move(a.handle), timeMs);
    }

    // Reads what the socket holds; true once the ping is over.
    bool Receive(Active& a) {
        char buffer[1500];
        for (;;) {
            ssize_t n = recv(a.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
                if (errno == EINTR) continue;
                Finish(a, -1);
                return true;
            }
            if (IsEchoReply(std::string_view(buffer, static_cast<std::size_t>(n)), a.sequence, a.ipv6)) {
                Finish(a, ElapsedMs(a));
                return true;
            }
        }
    }

    void Run() {
        for (;;) {
            std::deque<Request> fresh;
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                fresh.swap(incoming);
            }
            for (auto& request : fresh)
                StartPing(std::move(request));

            auto now = Clock::now();
            for (auto& a : active)
                if (a.fd >= 0 && now >= a.deadline) Finish(a, -1);
            std::erase_if(active, [](const Active& a) { return a.fd < 0; });

            std::vector<pollfd> fds;
            fds.push_back(pollfd{wakeFd, POLLIN, 0});
            int waitMs = -1;
            for (const auto& a : active) {
                fds.push_back(pollfd{a.fd, static_cast<short>(a.tcp ? POLLOUT : POLLIN), 0});
                auto left = std::chrono::ceil<std::chrono::milliseconds>(a.deadline - now).count();
                waitMs = waitMs < 0 ? static_cast<int>(left) : std::min(waitMs, static_cast<int>(left));
            }
            if (poll(fds.data(), fds.size(), waitMs) < 0 && errno != EINTR) std::this_thread::yield();

            if (fds[0].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] auto n = read(wakeFd, &count, sizeof count);
            }
            for (std::size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents != 0) {
                    if (active[i - 1].tcp)
                        Connected(active[i - 1]);
                    else
                        Receive(active[i - 1]);
                }
            std::erase_if(active, [](const Active& a) { return a.fd < 0; });
        }
    }
};

Pinger::Pinger(std::chrono::milliseconds timeout, Method method) : _impl(std::make_unique<Impl>()) {
    _impl->timeout = timeout;
    _impl->method = method;
    _impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    _impl->worker = std::thread([impl = _impl.get()] { impl->Run(); });
}

Pinger::~Pinger() {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->Wake();
    _impl->worker.join();
    for (auto& a : _impl->active) {
        if (a.fd >= 0) close(a.fd);
        a.handle->Complete(-1);
    }
    for (auto& r : _impl->incoming)
        r.handle->Complete(-1);
    if (_impl->wakeFd >= 0) close(_impl->wakeFd);
}

std::shared_ptr<PingHandle> Pinger::Ping(const std::string& address, std::uint16_t tcpPort) {
    auto handle = std::make_shared<PingHandle>();
    Impl::Request request;
    request.handle = handle;
    request.tcpPort = tcpPort;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&request.address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&request.address);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        request.addressLength = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        request.addressLength = sizeof(sockaddr_in6);
        request.ipv6 = true;
    } else {
        PostResult(handle, -1);
        return handle;
    }
    if (_impl->wakeFd < 0) {
        PostResult(handle, -1);
        return handle;
    }
    {
        std::lock_guard lock(_impl->mutex);
        _impl->incoming.push_back(std::move(request));
    }
    _impl->Wake();
    return handle;
}

} // namespace Engine::Net
