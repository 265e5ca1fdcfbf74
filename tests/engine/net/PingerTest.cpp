/*
 * Checks the echo packets that Pinger builds and recognises, then runs real pings against
 * loopback. Packet tests work on plain strings and need no socket. Live tests clear the
 * main-thread queue, start a ping and pump until its handle is done; only then does TimeMs tell an
 * answer, zero or more, from a failure, -1. A Listener supplies a TCP port that is open, just
 * closed or full, so that each outcome can be produced without an outside host.
 */
#include "engine/net/Pinger.h"

#include "engine/core/MainThread.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

using Engine::Net::Pinger;
using namespace Engine::Net::Testing;
using namespace std::chrono_literals;

// Whether this machine lets the process open an unprivileged ICMP socket (net.ipv4.ping_group_range).
bool PingSocketsAllowed() {
    int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Builds only the header bytes that fit in the size, leaving the others zero. The sequence goes in
// high byte first: 0x1234 puts 0x12 at index 6 and 0x34 at index 7.
std::string Reply(unsigned char type, unsigned char code, std::uint16_t sequence, std::size_t size = 16) {
    std::string d(size, '\0');
    if (size > 0) d[0] = static_cast<char>(type);
    if (size > 1) d[1] = static_cast<char>(code);
    // Both sequence bytes are needed, so a 7-byte datagram gets neither.
    if (size > 7) {
        d[6] = static_cast<char>(sequence >> 8);
        d[7] = static_cast<char>(sequence & 0xFF);
    }
    return d;
}

struct ReplyCase {
    const char* label;
    std::string datagram;
    bool ipv6;
    bool matches;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.label;
}

class EchoReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(EchoReply, MatchesTypeAndSequence) {
    EXPECT_EQ(Pinger::IsEchoReply(GetParam().datagram, 0x1234, GetParam().ipv6), GetParam().matches);
}

// Each rejected case differs from a good reply in one respect. Type 129 is a reply only when read
// as IPv6; IPv4 replies have type 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EchoReply,
    ::testing::Values(ReplyCase{"v4 reply", Reply(0, 0, 0x1234), false, true},
                      ReplyCase{"v6 reply", Reply(129, 0, 0x1234), true, true},
                      ReplyCase{"v4 reply, other sequence", Reply(0, 0, 0x1235), false, false},
                      ReplyCase{"v4 request echoed back", Reply(8, 0, 0x1234), false, false},
                      ReplyCase{"v6 reply read as v4", Reply(129, 0, 0x1234), false, false},
                      ReplyCase{"unreachable", Reply(3, 1, 0x1234), false, false},
                      ReplyCase{"bad code", Reply(0, 1, 0x1234), false, false},
                      ReplyCase{"too short", Reply(0, 0, 0x1234, 7), false, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Pinger, EchoRequestCarriesTypeAndSequence) {
    auto v4 = Pinger::BuildEchoRequest(0xABCD, false);
    // The two bytes of 0xABCD differ, so a swapped byte order would show in the checks below.
    auto v6 = Pinger::BuildEchoRequest(0xABCD, true);
    ASSERT_GE(v4.size(), 8u);
    EXPECT_EQ(static_cast<unsigned char>(v4[0]), 8);
    EXPECT_EQ(static_cast<unsigned char>(v6[0]), 128);
    EXPECT_EQ(static_cast<unsigned char>(v4[6]), 0xAB);
    EXPECT_EQ(static_cast<unsigned char>(v4[7]), 0xCD);
}

// A TCP port listening on loopback for as long as it lives.
struct Listener {
    // Member initialisers run before the constructor body, so the socket already exists when bind
    // is called.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::uint16_t port = 0;
    Listener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        // The address asks for port 0, which lets the kernel pick a free one; getsockname then
        // reads back its choice. If any step fails, port stays 0, and tests check for that before
        // relying on it.
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 4) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
};

// Loopback answers whether or not this machine allows ICMP sockets: without them the ping is the TCP
// connect round trip to the given port.
TEST(Pinger, LoopbackAnswersWithOrWithoutIcmp) {
    Listener listener;
    ASSERT_NE(listener.port, 0);
    for (auto method : {Pinger::Method::IcmpOrTcp, Pinger::Method::TcpOnly}) {
        Engine::MainThread::Clear();
        Pinger pinger(10s, method);
        auto handle = pinger.Ping("127.0.0.1", listener.port);
        EXPECT_FALSE(handle->IsDone());
        // A handle still waiting reads -1 as well, so the time means nothing until IsDone is true.
        EXPECT_EQ(handle->TimeMs(), -1);
        ASSERT_TRUE(PumpUntil([&] { return handle->IsDone(); }));
        EXPECT_GE(handle->TimeMs(), 0) << (PingSocketsAllowed() ? "ICMP allowed" : "ICMP refused");
    }
}

TEST(Pinger, ARefusedConnectionIsAnAnswer) {
    std::uint16_t closedPort = 0;
    {
        // Leaving the block closes the socket, so nothing listens on the remembered port and the
        // kernel refuses a connection to it. That refusal is still a round trip and gives a time.
        Listener gone;
        closedPort = gone.port;
    }
    ASSERT_NE(closedPort, 0);
    Engine::MainThread::Clear();
    Pinger pinger(10s, Pinger::Method::TcpOnly);
    auto handle = pinger.Ping("127.0.0.1", closedPort);
    EXPECT_FALSE(handle->IsDone()) << "never inside the call";
    ASSERT_TRUE(PumpUntil([&] { return handle->IsDone(); }));
    EXPECT_GE(handle->TimeMs(), 0);
}

// A host that never answers: a listener whose queue is full drops the connection's opening packets.
TEST(Pinger, NoAnswerWithinTheTimeOutGivesMinusOne) {
    Listener full;
    // Calling listen again on the same socket replaces the backlog of 4 with 0, so very few
    // connections fill the queue. Nothing here calls accept, so it never empties.
    ASSERT_EQ(listen(full.fd, 0), 0);
    std::vector<int> queued;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(full.port);
    for (int i = 0; i < 4; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The result is ignored because a non-blocking connect normally returns before the
        // handshake ends. A blocking one would hang here once the queue was full.
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        queued.push_back(fd);
    }
    Engine::MainThread::Clear();
    Pinger pinger(200ms, Pinger::Method::TcpOnly);
    // Taken before the ping starts, so the measured span covers the whole time-out and cannot come
    // out shorter than 200 ms through late timing.
    const auto start = std::chrono::steady_clock::now();
    auto handle = pinger.Ping("127.0.0.1", full.port);
    ASSERT_TRUE(PumpUntil([&] { return handle->IsDone(); }));
    EXPECT_EQ(handle->TimeMs(), -1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    for (int fd : queued)
        close(fd);
}

TEST(Pinger, TcpPingsWithoutAPortFail) {
    Engine::MainThread::Clear();
    Pinger pinger(10s, Pinger::Method::TcpOnly);
    auto handle = pinger.Ping("127.0.0.1", 0);
    ASSERT_TRUE(PumpUntil([&] { return handle->IsDone(); }));
    EXPECT_EQ(handle->TimeMs(), -1);
}

TEST(Pinger, NotAnAddressGivesMinusOne) {
    Engine::MainThread::Clear();
    Pinger pinger;
    // The port is a usable one, so the failure comes from the host: a name is not looked up, even
    // one as common as localhost.
    auto handle = pinger.Ping("localhost", 443);
    EXPECT_FALSE(handle->IsDone()) << "never inside the call";
    ASSERT_TRUE(PumpUntil([&] { return handle->IsDone(); }));
    EXPECT_EQ(handle->TimeMs(), -1);
}

TEST(Pinger, DestroyingThePingerEndsItsPings) {
    Engine::MainThread::Clear();
    auto pinger = std::make_unique<Pinger>(10s);
    // Whether or not the reply has come by the time the pinger goes, the handle ends up done.
    auto handle = pinger->Ping("::1", 443);
    // The handle is read after its pinger is gone, so it has to stay valid on its own. Draining
    // comes second, to run whatever the pinger left on the main-thread queue.
    pinger.reset();
    DrainAll();
    EXPECT_TRUE(handle->IsDone());
}

} // namespace
