/*
 * Checks a typed channel over a fake socket: JSON that arrives is read into a packet and handed to
 * listeners, and emitting a packet reaches the same listeners. Log lines are optional, and the
 * packet type counts its own conversions to JSON to show that none is made while the logging is
 * off. A packet that cannot be read is reported as an unhandled error.
 */
#include "network/socket/SocketChannelBinding.h"
#include "engine/core/Console.h"
#include "engine/core/Scenes.h"
#include "engine/testing/TestEngine.h"
#include "foundation/LoggerManager.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

using namespace Engine;
using Game::Network::Socket::SocketChannel;

namespace {
// A packet that counts how often it is written as JSON text.
struct CountedPacket {
    int32_t Number = 0;
    // Shared by all packets, so SetUp has to reset it for each test.
    static inline int writes = 0;
};
} // namespace

template <>
struct Engine::Json::Serializer<CountedPacket> {
    static Value Write(const CountedPacket& p) {
        ++CountedPacket::writes;
        return Value{{"number", p.Number}};
    }
    static void Read(const Value& in, CountedPacket& out, const ReadPath& path) {
        // The object test comes first because the member tests need an object. Fail has to end the
        // read: the line below it relies on a whole number being there.
        if (!in.is_object() || !in.contains("number") || !in["number"].is_number_integer())
            path.Fail("expected {\"number\": integer}");
        out.Number = in["number"].get<int32_t>();
    }
};

namespace {
struct SocketChannelTest : ::testing::Test {
    Testing::TestEngine engine;
    Testing::FakeSocket socket{"wss://test"};
    Logger::LoggerManager* logger = nullptr;

    void SetUp() override {
        Templates::Register("ChannelLogger", [](SceneObject* p) -> SceneObject& {
            auto& o = SceneObject::Create("LoggerManager", p);
            o.AddComponent<Logger::LoggerManager>();
            return o;
        });
        logger = Instantiate(Templates::Get("ChannelLogger")).GetComponent<Logger::LoggerManager>();
        CountedPacket::writes = 0;
        // Clears lines written during setup, since the first test expects an empty console.
        Console::ClearCaptured();
    }
};
} // namespace

TEST_F(SocketChannelTest, ALineIsBuiltOnlyWhileNetworkInfoIsOn) {
    SocketChannel<CountedPacket> channel(socket, "test:count", "Received. Data: ", "Emitted. Data: ");
    std::vector<int> heard;
    channel.Add([&](const CountedPacket& p) { heard.push_back(p.Number); });

    socket.Emit("test:count", Json::Value{{"number", 1}});
    channel.Emit(CountedPacket{2});
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    // Both packets were heard, yet neither was turned into text, as the log switch is still off.
    EXPECT_EQ(CountedPacket::writes, 0);
    EXPECT_TRUE(Console::Captured().empty());

    logger->logNetworkInfo = true;
    socket.Emit("test:count", Json::Value{{"number", 3}});
    channel.Emit(CountedPacket{4});
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 4}));
    // One write for each line logged, for packets 3 and 4.
    EXPECT_EQ(CountedPacket::writes, 2);
    EXPECT_TRUE(engine.LogContains(R"(Received. Data: {"number":3})"));
    EXPECT_TRUE(engine.LogContains(R"(Emitted. Data: {"number":4})"));
}

TEST_F(SocketChannelTest, ABadPacketIsReportedWithItsEventAndRaisesNothing) {
    SocketChannel<CountedPacket> channel(socket, "test:count", "Received. Data: ");
    int heard = 0;
    channel.Add([&](const CountedPacket&) { ++heard; });
    // The check below is relative to this count, so earlier errors do not matter.
    const int before = engine.UnhandledCount();
    socket.Emit("test:count", Json::Value{{"number", "one"}});
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(engine.UnhandledCount(), before + 1);
    EXPECT_NE(UnhandledErrors::Last().find("\"test:count\""), std::string::npos) << UnhandledErrors::Last();
    socket.Emit("test:count", Json::Value{{"number", 5}});
    // The channel has to keep listening after the bad packet.
    EXPECT_EQ(heard, 1);
}

TEST_F(SocketChannelTest, AChannelWithoutAnEmittedLineEmitsWithItsReceivedLine) {
    logger->logNetworkInfo = true;
    SocketChannel<CountedPacket> channel(socket, "test:count", "Received. Data: ");
    // No emitted text was passed to the constructor, so the received text stands in.
    channel.Emit(CountedPacket{7});
    EXPECT_TRUE(engine.LogContains(R"(Received. Data: {"number":7})"));
}
