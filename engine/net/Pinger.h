#pragma once
#include "engine/net/IPinger.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::Net {

// ICMP echo over an unprivileged datagram socket (SOCK_DGRAM, IPPROTO_ICMP or IPPROTO_ICMPV6), which the
// kernel allows only to the groups in net.ipv4.ping_group_range. Where that socket is refused or cannot
// send, the ping is a TCP connect to the given port of the same host instead: the time until the host
// accepts or refuses the connection (either is its answer), after which the connection is closed. An error,
// or no answer within the time-out gives -1. Pings run on the main thread's I/O context (MainIo); a handle
// is updated on the main thread, never inside Ping: at once when its answer is read in a frame's poll of
// the I/O, else through the main thread's queue. Destroying the pinger ends the pings still running with -1.
class Pinger final : public IPinger {
public:
    enum class Method { IcmpOrTcp, TcpOnly };
    explicit Pinger(std::chrono::milliseconds timeout = std::chrono::seconds(10),
                    Method method = Method::IcmpOrTcp);
    ~Pinger() override;
    Pinger(const Pinger&) = delete;
    Pinger& operator=(const Pinger&) = delete;

    std::shared_ptr<PingHandle> Ping(const std::string& address, std::uint16_t tcpPort) override;

    // An echo request with this sequence number; the kernel fills in the identifier and the checksum.
    static std::string BuildEchoRequest(std::uint16_t sequence, bool ipv6);
    // Whether a datagram read from a ping socket is the echo reply with this sequence number.
    static bool IsEchoReply(std::string_view datagram, std::uint16_t sequence, bool ipv6);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Net
