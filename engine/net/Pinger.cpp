/*
 * Measures round trips with an ICMP echo, or with the time a TCP connect takes where ICMP is
 * refused. Ping parses the address and starts one of the two; the socket and a timer then wait on
 * the main I/O context, and whichever fires first ends the ping through Finish. The active list
 * owns the pings under way, while handlers hold only weak references. Results found while Ping is
 * still running go through the main thread's queue, so the caller gets its handle back before it
 * is done.
 */
#include "engine/net/Pinger.h"

#include "engine/core/EngineLoop.h"
#include "engine/core/MainThread.h"
#include "engine/net/MainIo.h"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Engine::Net {
namespace {

using Clock = std::chrono::steady_clock;
namespace asio = boost::asio;

constexpr unsigned char kEchoRequestV4 = 8, kEchoReplyV4 = 0;
constexpr unsigned char kEchoRequestV6 = 128, kEchoReplyV6 = 129;

// The job shares ownership of the handle, so the result still arrives if the pinger has gone by
// then.
void PostResult(std::shared_ptr<PingHandle> handle, int timeMs) {
    MainThread::Post([handle = std::move(handle), timeMs] { handle->Complete(timeMs); });
}

// An answer read by an I/O handler. In a frame (its poll of the I/O) the handle is done at once, for what
// looks later in that frame; between frames it goes through the queue, whose job brings the next frame.
void Answered(std::shared_ptr<PingHandle> handle, int timeMs) {
    if (EngineLoop::IsInFrame())
        handle->Complete(timeMs);
    else
        PostResult(std::move(handle), timeMs);
}

} // namespace

std::string Pinger::BuildEchoRequest(std::uint16_t sequence, bool ipv6) {
    // Eight bytes of ICMP header and eight of payload. Code, checksum and identifier stay zero
    // here; for ICMP datagram sockets Linux fills in the checksum and identifier itself.
    std::string packet(16, '\0');
    packet[0] = static_cast<char>(ipv6 ? kEchoRequestV6 : kEchoRequestV4);
    // The sequence goes out high byte first: 258 becomes the bytes 1 and 2, which IsEchoReply
    // joins again as (1 << 8) | 2.
    packet[6] = static_cast<char>(sequence >> 8);
    packet[7] = static_cast<char>(sequence & 0xFF);
    std::memcpy(&packet[8], "boardgms", 8);
    return packet;
}

bool Pinger::IsEchoReply(std::string_view datagram, std::uint16_t sequence, bool ipv6) {
    // The bytes read below lie within the 8-byte header, so anything shorter is turned down before
    // they are touched.
    if (datagram.size() < 8) return false;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(datagram[i]); };
    if (byte(0) != (ipv6 ? kEchoReplyV6 : kEchoReplyV4) || byte(1) != 0) return false;
    return ((byte(6) << 8) | byte(7)) == sequence;
}

struct Pinger::Impl {
    // One ping in flight. Its socket and time-out live on the main thread's I/O context, so the answer wakes
    // the main thread once and crosses no thread.
    struct Active {
        // Finish moves this out, so it must not be used once over is set.
        std::shared_ptr<PingHandle> handle;
        asio::posix::stream_descriptor socket{MainIo::Context()};
        asio::steady_timer timer{MainIo::Context()};
        std::uint16_t sequence = 0;
        bool ipv6 = false;
        bool tcp = false;
        // Set once, by Finish or by the pinger's destructor. A handler already queued when the
        // ping ends still runs, and this flag keeps it from ending the ping twice.
        bool over = false;
        Clock::time_point start;
    };
    struct Request {
        sockaddr_storage address{};
        socklen_t addressLength = 0;
        bool ipv6 = false;
        std::uint16_t tcpPort = 0;
    };

    std::chrono::milliseconds timeout;
    Method method = Method::IcmpOrTcp;
    // The only lasting owner of each ping: removing an entry destroys its socket and timer, and
    // its handlers then find their weak pointer empty. Ended pings stay here until the next Ping
    // call.
    std::vector<std::shared_ptr<Active>> active; // main thread
    std::uint16_t nextSequence = 1;
    // Once the kernel has refused an ICMP socket, the pings of this pinger go straight to TCP (the allowed
    // groups are a system setting, not something that changes from one ping to the next).
    bool icmpRefused = false;

    void StartPing(std::shared_ptr<PingHandle> handle, Request request) {
        if (method == Method::TcpOnly || icmpRefused)
            return StartConnect(std::move(handle), std::move(request));
        const int family = request.ipv6 ? AF_INET6 : AF_INET;
        const int protocol = request.ipv6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
        int fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
        // Whatever the error, this ping falls back to TCP; only the errors listed below make later
        // pings skip ICMP as well.
        if (fd < 0) {
            // ICMP not allowed here (a shortage of descriptors is no refusal)
            if (errno == EACCES || errno == EPERM || errno == EPROTONOSUPPORT || errno == EAFNOSUPPORT)
                icmpRefused = true;
            return StartConnect(std::move(handle), std::move(request));
        }
        const std::uint16_t sequence = nextSequence++;
        // The 16-bit counter wraps from 65535 to 0, and 0 is skipped, so sequences run from 1 to
        // 65535.
        if (nextSequence == 0) nextSequence = 1;
        std::string packet = BuildEchoRequest(sequence, request.ipv6);
        const auto start = Clock::now();
        if (sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&request.address),
                   request.addressLength) < 0) {
            // Saved first because close may overwrite errno.
            const int error = errno;
            close(fd);
            if (error == EPERM || error == EACCES) {
                icmpRefused = true;
                return StartConnect(std::move(handle), std::move(request));
            }
            // Other send errors, such as an unreachable network, fail the ping without a TCP
            // attempt, as they say nothing about whether ICMP is allowed.
            return PostResult(std::move(handle), -1);
        }
        auto a = Track(std::move(handle), fd, request.ipv6, false, start);
        a->sequence = sequence;
        WaitForAnswer(a);
    }

    void StartConnect(std::shared_ptr<PingHandle> handle, Request request) {
        // Port 0 means there is no service to connect to, so without ICMP the ping can only fail.
        if (request.tcpPort == 0) return PostResult(std::move(handle), -1);
        // Ping leaves the port at zero; it is written here, in network byte order, because only
        // the TCP path needs it.
        if (request.ipv6)
            reinterpret_cast<sockaddr_in6*>(&request.address)->sin6_port = htons(request.tcpPort);
        else
            reinterpret_cast<sockaddr_in*>(&request.address)->sin_port = htons(request.tcpPort);
        int fd = socket(request.ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return PostResult(std::move(handle), -1);
        const auto start = Clock::now();
        // A connect can end at once, for example to the local host. A refusal also counts, since
        // the host had to answer to refuse.
        if (connect(fd, reinterpret_cast<const sockaddr*>(&request.address), request.addressLength) == 0 ||
            errno == ECONNREFUSED) {
            close(fd);
            return PostResult(std::move(handle), ElapsedMs(start));
        }
        // errno is still the one from connect, as nothing has been called in between. EINPROGRESS
        // means the outcome comes later, when the socket turns writable.
        if (errno != EINPROGRESS) {
            close(fd);
            return PostResult(std::move(handle), -1);
        }
        WaitForAnswer(Track(std::move(handle), fd, request.ipv6, true, start));
    }

    std::shared_ptr<Active> Track(std::shared_ptr<PingHandle> handle, int fd, bool ipv6, bool tcp,
                                  Clock::time_point start) {
        auto a = std::make_shared<Active>();
        a->handle = std::move(handle);
        // From here the descriptor belongs to the stream object, which closes it; no path after
        // this may close fd itself.
        a->socket.assign(fd);
        a->ipv6 = ipv6;
        a->tcp = tcp;
        a->start = start;
        active.push_back(a);
        return a;
    }

    static int ElapsedMs(Clock::time_point start) {
        // Cut to whole milliseconds: 12.9 ms reads 12, and anything under 1 ms reads 0, which
        // stays distinct from the -1 of a failure.
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    }

    // The handlers hold the ping, not the pinger: the pinger ends every ping it still tracks when it goes.
    void WaitForAnswer(const std::shared_ptr<Active>& a) {
        std::weak_ptr<Active> weak = a;
        // Counted from the moment of sending, not from this call, so the limit and the measured
        // time share one starting point.
        a->timer.expires_at(a->start + timeout);
        a->timer.async_wait([weak](const boost::system::error_code& error) {
            if (error) return;
            if (auto ping = weak.lock()) Finish(*ping, -1);
        });
        WaitForSocket(a);
    }

    static void WaitForSocket(const std::shared_ptr<Active>& a) {
        std::weak_ptr<Active> weak = a;
        a->socket.async_wait(a->tcp ? asio::posix::stream_descriptor::wait_write
                                    : asio::posix::stream_descriptor::wait_read,
                             [weak](const boost::system::error_code& error) {
                                 auto ping = weak.lock();
                                 // Closing the socket in Finish cancels this wait, which then
                                 // arrives as operation_aborted; a wait that had already succeeded
                                 // is caught by over.
                                 if (!ping || ping->over || error == asio::error::operation_aborted) return;
                                 if (error)
                                     Finish(*ping, -1);
                                 else if (ping->tcp)
                                     Connected(*ping);
                                 else if (!Receive(*ping))
                                     WaitForSocket(ping);
                             });
    }

    // The connect has ended: accepted or refused is an answer of the host.
    static void Connected(Active& a) {
        int error = 0;
        socklen_t length = sizeof error;
        // Writable only says that the connect has ended; SO_ERROR tells how. If even that query
        // fails, its own errno stands in as the outcome.
        if (getsockopt(a.socket.native_handle(), SOL_SOCKET, SO_ERROR, &error, &length) < 0) error = errno;
        Finish(a, error == 0 || error == ECONNREFUSED ? ElapsedMs(a.start) : -1);
    }

    static void Finish(Active& a, int timeMs) {
        // The timer and the socket can both become ready in the same poll; the first to get here
        // decides the result.
        if (a.over) return;
        a.over = true;
        a.timer.cancel();
        boost::system::error_code ignored;
        a.socket.close(ignored);
        Answered(std::move(a.handle), timeMs);
    }

    // Reads what the socket holds; true once the ping is over.
    static bool Receive(Active& a) {
        char buffer[1500];
        // Drains the socket: datagrams that are not the awaited reply are dropped and reading goes
        // on. Once it is empty, false tells WaitForSocket to wait again, with the timer still
        // running.
        for (;;) {
            ssize_t n = recv(a.socket.native_handle(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
                if (errno == EINTR) continue;
                Finish(a, -1);
                return true;
            }
            if (IsEchoReply(std::string_view(buffer, static_cast<std::size_t>(n)), a.sequence, a.ipv6)) {
                Finish(a, ElapsedMs(a.start));
                return true;
            }
        }
    }

    void Forget() {
        std::erase_if(active, [](const std::shared_ptr<Active>& a) { return a->over; });
    }
};

Pinger::Pinger(std::chrono::milliseconds timeout, Method method) : _impl(std::make_unique<Impl>()) {
    _impl->timeout = timeout;
    _impl->method = method;
}

Pinger::~Pinger() {
    // Handles are completed directly, so callers polling them don't wait forever. over is set
    // first, so handlers still queued on the context do nothing when they run.
    for (auto& a : _impl->active) {
        if (a->over) continue;
        a->over = true;
        a->timer.cancel();
        boost::system::error_code ignored;
        a->socket.close(ignored);
        a->handle->Complete(-1);
    }
}

std::shared_ptr<PingHandle> Pinger::Ping(const std::string& address, std::uint16_t tcpPort) {
    // Ended pings are cleared out here rather than in Finish, which runs on a reference to an
    // entry and must not destroy it.
    _impl->Forget();
    auto handle = std::make_shared<PingHandle>();
    Impl::Request request;
    request.tcpPort = tcpPort;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&request.address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&request.address);
    // Both views share one zeroed storage, and the first parse that succeeds sets family and
    // length. A host name such as "localhost" fits neither and fails with -1, since nothing is
    // resolved here.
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
    _impl->StartPing(handle, request);
    return handle;
}

} // namespace Engine::Net
