/*
 * Runs literal Engine.IO and Socket.IO text frames through the decoder and compares each resulting
 * packet with a table row. Control and message frames share one table type with two
 * instantiations; open frames have their own, because they carry the handshake timings. The other
 * tests pin the nesting limit, the frames the encoders produce, the handshake target and the
 * reconnect delay. Everything works on strings and numbers in memory, without a socket, and the
 * random samples come from a fixed seed, so a failure repeats.
 */
#include "engine/net/SocketIoProtocol.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

using Engine::Net::SocketIoPacket;
using Engine::Net::SocketIoPacketKind;
using Engine::Net::SocketIoProtocol;
using Kind = SocketIoPacketKind;

// One frame and the packet it must decode to. The members after kind default to what a packet
// holds when its frame does not carry them, so a row stops at the last member it needs and fills
// earlier gaps with {} or "null". Rows are positional: reordering members changes what they mean.
struct PacketCase {
    const char* label;
    std::string frame;
    Kind kind;
    std::string sid = {};
    std::string name = {};
    // Compared with the dump() of the parsed value, so it must be compact JSON with the keys in
    // the order of the frame. An event without an argument also gives "null".
    std::string firstArg = "null"; // JSON text
    std::optional<std::uint64_t> ackId = {};
    // Compared exactly, except in Malformed rows, where it is not used.
    std::string data = {};
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a failing
// row. The label matters because the test names are bare row numbers.
void PrintTo(const PacketCase& c, std::ostream* os) {
    *os << c.label;
}

class PacketTable : public ::testing::TestWithParam<PacketCase> {};

TEST_P(PacketTable, Decodes) {
    const auto& c = GetParam();
    SocketIoPacket p = SocketIoProtocol::Decode(c.frame);
    // Stops at a wrong kind, since the field checks below would only repeat that failure. Data
    // goes into the message because it holds the reason when a frame was refused.
    ASSERT_EQ(p.Kind, c.kind) << c.frame << " -> " << p.Data;
    EXPECT_EQ(p.Sid, c.sid);
    EXPECT_EQ(p.Name, c.name);
    EXPECT_EQ(p.FirstArg.dump(), c.firstArg);
    EXPECT_EQ(p.AckId, c.ackId);
    // The wording of a refusal is left free; only its presence is required.
    if (c.kind != Kind::Malformed) {
        EXPECT_EQ(p.Data, c.data);
    } else {
        EXPECT_FALSE(p.Data.empty()) << "a malformed packet says why";
    }
}

// The first character is the Engine.IO packet type and the rest is its data, so "2probe" is a ping
// with the data "probe". Types 5 and 6 both become Noop. GoogleTest allows no spaces in test
// names, which rules out the labels, so rows are named by index; a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    EngineIo, PacketTable,
    ::testing::Values(PacketCase{"ping", "2", Kind::Ping},
                      PacketCase{"ping with data", "2probe", Kind::Ping, {}, {}, "null", {}, "probe"},
                      PacketCase{"pong", "3", Kind::Pong}, PacketCase{"close", "1", Kind::Close},
                      PacketCase{"upgrade", "5", Kind::Noop}, PacketCase{"noop", "6", Kind::Noop},
                      PacketCase{"empty", "", Kind::Malformed},
                      PacketCase{"unknown type", "9", Kind::Malformed},
                      PacketCase{"base64 binary", "bAQID", Kind::Malformed}),
    [](const auto& info) { return std::to_string(info.index); });

// After the 4 for a message come the Socket.IO type, an optional namespace ended by a comma, an
// optional ack id and the JSON payload. So 4212["ev",true] reads as message, event, ack id 12,
// name "ev" and first argument true. Well-formed packets that the client does not handle are
// Ignored, with the reason in Data, while broken ones are Malformed. The ack id in the last row,
// 1234567890123456789, would still fit in 64 bits, so the decoder's bound is tighter than the
// type's.
INSTANTIATE_TEST_SUITE_P(
    SocketIo, PacketTable,
    ::testing::Values(
        PacketCase{"connect without payload", "40", Kind::Connect},
        PacketCase{"connect with sid", R"(40{"sid":"Xq2v"})", Kind::Connect, "Xq2v"},
        PacketCase{"connect error object",
                   R"(44{"message":"Not authorized"})",
                   Kind::ConnectError,
                   {},
                   {},
                   "null",
                   {},
                   "Not authorized"},
        PacketCase{"connect error text", R"(44"legacy")", Kind::ConnectError, {}, {}, "null", {}, "legacy"},
        PacketCase{"disconnect", "41", Kind::Disconnect},
        PacketCase{"event with object",
                   R"(42["chat-message",{"id":1,"text":"hi"}])",
                   Kind::Event,
                   {},
                   "chat-message",
                   R"({"id":1,"text":"hi"})"},
        PacketCase{
            "event keeps key order", R"(42["e",{"z":1,"a":2}])", Kind::Event, {}, "e", R"({"z":1,"a":2})"},
        PacketCase{"event without argument", R"(42["ping-me"])", Kind::Event, {}, "ping-me", "null"},
        PacketCase{"event with two arguments", R"(42["two",1,2])", Kind::Event, {}, "two", "1"},
        PacketCase{"event with ack id", R"(421["ev",{"a":"b"}])", Kind::Event, {}, "ev", R"({"a":"b"})", 1},
        PacketCase{"event with long ack id", R"(4212["ev",true])", Kind::Event, {}, "ev", "true", 12},
        PacketCase{"event for the root namespace by name", R"(42/,["ev",3])", Kind::Event, {}, "ev", "3"},
        PacketCase{"event of another namespace",
                   R"(42/chat,["ev",1])",
                   Kind::Ignored,
                   {},
                   {},
                   "null",
                   {},
                   "namespace /chat"},
        PacketCase{"event of another namespace with ack",
                   R"(42/chat,7["ev",1])",
                   Kind::Ignored,
                   {},
                   {},
                   "null",
                   {},
                   "namespace /chat"},
        PacketCase{"connect to another namespace",
                   R"(40/admin,{"sid":"x"})",
                   Kind::Ignored,
                   {},
                   {},
                   "null",
                   {},
                   "namespace /admin"},
        PacketCase{"disconnect of another namespace",
                   "41/admin,",
                   Kind::Ignored,
                   {},
                   {},
                   "null",
                   {},
                   "namespace /admin"},
        PacketCase{"binary event",
                   R"(451-["ev",{"_placeholder":true,"num":0}])",
                   Kind::Ignored,
                   {},
                   {},
                   "null",
                   {},
                   "binary packet"},
        PacketCase{"binary ack",
                   R"(461-3[{"_placeholder":true,"num":0}])",
                   Kind::Ignored,
                   {},
                   {},
                   "null",
                   {},
                   "binary packet"},
        PacketCase{"ack", R"(431["ok"])", Kind::Ignored, {}, {}, "null", {}, "ack"},
        PacketCase{"bare message", "4", Kind::Malformed},
        PacketCase{"unknown Socket.IO type", "47", Kind::Malformed},
        PacketCase{"event without payload", "42", Kind::Malformed},
        PacketCase{"event with broken JSON", "42[", Kind::Malformed},
        PacketCase{"event without name", "42[1]", Kind::Malformed},
        PacketCase{"event with empty array", "42[]", Kind::Malformed},
        PacketCase{"event with object payload", R"(42{"a":1})", Kind::Malformed},
        PacketCase{"binary without count", "45-[]", Kind::Malformed},
        PacketCase{"connect with array", "40[1]", Kind::Malformed},
        PacketCase{"connect without sid", R"(40{"nosid":1})", Kind::Malformed},
        PacketCase{"connect error without message", "44{}", Kind::Malformed},
        PacketCase{"ack id too long", R"(421234567890123456789["e"])", Kind::Malformed}),
    [](const auto& info) { return std::to_string(info.index); });

// One open frame and whether it must be accepted. For a refused row only the kind is checked.
struct OpenCase {
    const char* label;
    std::string frame;
    bool valid;
    // Stays empty when the frame has no maxPayload, which is an optional key.
    std::optional<std::int64_t> maxPayload = {};
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.label;
}

class OpenPacket : public ::testing::TestWithParam<OpenCase> {};

// The expected sid, durations and empty upgrade list are fixed here rather than in the row, so a
// new valid row must use the same values or the struct needs more members.
TEST_P(OpenPacket, ReadsTheHandshake) {
    const auto& c = GetParam();
    SocketIoPacket p = SocketIoProtocol::Decode(c.frame);
    if (!c.valid) {
        EXPECT_EQ(p.Kind, Kind::Malformed) << c.frame;
        return;
    }
    ASSERT_EQ(p.Kind, Kind::Open) << p.Data;
    EXPECT_EQ(p.Sid, "lv_VI97HAXpY6yYWAAAC");
    EXPECT_EQ(p.PingIntervalMs, 25000);
    EXPECT_EQ(p.PingTimeoutMs, 20000);
    EXPECT_EQ(p.Upgrades, std::vector<std::string>{});
    EXPECT_EQ(p.MaxPayload, c.maxPayload);
}

// The numeric rows sit at the edges of integer types: 2147483648 is 2^31, one more than a signed
// 32-bit integer holds, and 18446744073709551615 is 2^64 - 1, which would become -1 if narrowed to
// a signed 64-bit integer. A duration must also be a number and not zero; the text "25000" is
// refused rather than converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenPacket,
    ::testing::Values(
        OpenCase{
            "full",
            R"(0{"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})",
            true, 1000000},
        OpenCase{"without maxPayload",
                 R"(0{"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":[],"pingInterval":25000,"pingTimeout":20000})",
                 true},
        OpenCase{"without sid", R"(0{"upgrades":[],"pingInterval":25000,"pingTimeout":20000})", false},
        OpenCase{"empty sid", R"(0{"sid":"","upgrades":[],"pingInterval":25000,"pingTimeout":20000})", false},
        OpenCase{"without pingTimeout", R"(0{"sid":"s","upgrades":[],"pingInterval":25000})", false},
        OpenCase{"pingInterval as text",
                 R"(0{"sid":"s","upgrades":[],"pingInterval":"25000","pingTimeout":20000})", false},
        OpenCase{"zero pingTimeout", R"(0{"sid":"s","upgrades":[],"pingInterval":25000,"pingTimeout":0})",
                 false},
        OpenCase{"upgrades not an array",
                 R"(0{"sid":"s","upgrades":"websocket","pingInterval":1,"pingTimeout":1})", false},
        OpenCase{"not JSON", "0{", false}, OpenCase{"not an object", "0[]", false},
        // durations whose sum would pass 2^63
        OpenCase{
            "huge durations",
            R"(0{"sid":"s","upgrades":[],"pingInterval":9223372036854775807,"pingTimeout":9223372036854775807})",
            false},
        OpenCase{"pingTimeout past 2^63",
                 R"(0{"sid":"s","upgrades":[],"pingInterval":25000,"pingTimeout":18446744073709551615})",
                 false},
        OpenCase{"pingInterval past 32 bits",
                 R"(0{"sid":"s","upgrades":[],"pingInterval":2147483648,"pingTimeout":20000})", false}),
    [](const auto& info) { return std::to_string(info.index); });

// The socket reads frames with the reader the REST answers use: too deep is refused, and a wide object
// costs no more than its size.
TEST(SocketIoProtocol, EventsNestedTooDeepAreMalformed) {
    // Puts depth nested arrays in the argument position, so nested(2) ends in ,[[]]] and the
    // payload as a whole is one level deeper than depth.
    auto nested = [](int depth) {
        return R"(42["dot-and-box:add-line",)" + std::string(depth, '[') + std::string(depth, ']') + "]";
    };
    // A depth of 100 must still pass, so the limit cannot be lowered below that without failing
    // here.
    EXPECT_EQ(SocketIoProtocol::Decode(nested(100)).Kind, Kind::Event);
    EXPECT_EQ(SocketIoProtocol::Decode(nested(100000)).Kind, Kind::Malformed);
    std::string open = R"(0{"sid":"lv_VI97HAXpY6yYWAAAC","pingInterval":25000,"pingTimeout":20000,"x":)";
    EXPECT_EQ(SocketIoProtocol::Decode(open + std::string(100000, '[') + std::string(100000, ']') + "}").Kind,
              Kind::Malformed);
}

TEST(SocketIoProtocol, EncodesWhatTheClientSends) {
    EXPECT_EQ(SocketIoProtocol::EncodeConnect(), "40");
    EXPECT_EQ(SocketIoProtocol::EncodeDisconnect(), "41");
    EXPECT_EQ(SocketIoProtocol::EncodePong(), "3");
    // A pong repeats the data of its ping: the frame "2probe" decodes to the data "probe", and
    // that must go back as "3probe".
    EXPECT_EQ(SocketIoProtocol::EncodePong("probe"), "3probe");
}

// An empty path and "/" give the same target, and the slash that ends "/base/" is not doubled.
// EIO=4 names the Engine.IO protocol revision, and transport=websocket skips the long-polling
// start.
TEST(SocketIoProtocol, HandshakeTargetFollowsTheAddressPath) {
    EXPECT_EQ(SocketIoProtocol::HandshakeTarget(""), "/socket.io/?EIO=4&transport=websocket");
    EXPECT_EQ(SocketIoProtocol::HandshakeTarget("/"), "/socket.io/?EIO=4&transport=websocket");
    EXPECT_EQ(SocketIoProtocol::HandshakeTarget("/base/"), "/base/socket.io/?EIO=4&transport=websocket");
}

// Attempt n: min(1 s * 2^(n-1), 5 s), within +/- 50 %.
TEST(ReconnectDelay, StaysWithinTheJitterBoundsOfTheCappedDoubling) {
    // The fixed seed makes each run draw the same samples.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The doubling reaches 8000 ms at attempt 4, so the cap of 5000 ms holds from there on.
    const std::int64_t expectedBase[] = {1000, 2000, 4000, 5000, 5000, 5000, 5000, 5000};
    for (int n = 1; n <= 8; ++n) {
        const std::int64_t base = expectedBase[n - 1];
        // The samples 0, 0.5 and 1 map to the lower bound, the base and the upper bound: 2000,
        // 4000 and 6000 ms for attempt 3. The jitter is applied after the cap, so attempt 4 may
        // wait up to 7500 ms.
        EXPECT_EQ(SocketIoProtocol::ReconnectDelay(n, 0.0).count(), base / 2) << n;
        EXPECT_EQ(SocketIoProtocol::ReconnectDelay(n, 0.5).count(), base) << n;
        EXPECT_EQ(SocketIoProtocol::ReconnectDelay(n, 1.0).count(), base * 3 / 2) << n;
        for (int i = 0; i < 200; ++i) {
            auto d = SocketIoProtocol::ReconnectDelay(n, unit(random)).count();
            EXPECT_GE(d, base / 2) << n;
            EXPECT_LE(d, base * 3 / 2) << n;
        }
    }
}

TEST(ReconnectDelay, OutOfRangeInputsAreClamped) {
    // Doubling 999 times would overflow any integer type here, so the cap has to take effect
    // before the power is computed in full.
    EXPECT_EQ(SocketIoProtocol::ReconnectDelay(1000, 0.5).count(), 5000);
    EXPECT_EQ(SocketIoProtocol::ReconnectDelay(INT_MAX, 1.0).count(), 7500);
    // Attempts count from 1; zero and negative numbers are treated as the first.
    EXPECT_EQ(SocketIoProtocol::ReconnectDelay(0, 0.5).count(), 1000);
    EXPECT_EQ(SocketIoProtocol::ReconnectDelay(-3, 0.5).count(), 1000);
    // A sample outside 0 to 1 is moved to the nearer end, giving 1000 - 50 % and 1000 + 50 %.
    EXPECT_EQ(SocketIoProtocol::ReconnectDelay(1, -1.0).count(), 500);
    EXPECT_EQ(SocketIoProtocol::ReconnectDelay(1, 2.0).count(), 1500);
}

TEST(ReconnectDelay, FollowsOtherSettings) {
    using std::chrono::milliseconds;
    // The arguments after the sample are the base, the cap and the jitter fraction. Attempt 3
    // gives 10 * 4 = 40 ms, capped to 25, and the middle sample leaves that unchanged.
    EXPECT_EQ(SocketIoProtocol::ReconnectDelay(3, 0.5, milliseconds(10), milliseconds(25), 0.5).count(), 25);
    // With a jitter fraction of 0 even the lowest sample changes nothing: 10 * 2 = 20 ms.
    EXPECT_EQ(SocketIoProtocol::ReconnectDelay(2, 0.0, milliseconds(10), milliseconds(25), 0.0).count(), 20);
}

} // namespace
