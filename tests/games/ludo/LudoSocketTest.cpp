/*
 * Exercises the ludo channel that sits between a socket connection and the game's subscribers. A
 * raw event put on the fake socket must come out as a typed packet on the matching channel event,
 * and a packet emitted locally on that event must reach the same subscribers. Each route also
 * writes its own log line, so the tests read the captured console next to the subscribers' calls.
 * The fixture therefore sets up the logger before the channel and empties the console last.
 */
#include "games/ludo/LudoSocket.h"
#include "engine/core/Console.h"
#include "engine/core/Scenes.h"
#include "engine/testing/TestEngine.h"
#include "foundation/LoggerManager.h"
#include "network/socket/SocketHandler.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

using namespace Engine;
using Game::Network::Socket::Games::Ludo::LudoSocket;
using namespace Game::Network::Socket::Games::Ludo::Models;

namespace {
// Members are destroyed in reverse order of declaration, so the channel goes first, while the
// socket it was built on and the engine still exist. Keep the channel declared last.
struct LudoSocketTest : ::testing::Test {
    Testing::TestEngine engine;
    Testing::FakeSocket socket{"wss://test"};
    std::unique_ptr<LudoSocket> channel;

    void SetUp() override {
        Templates::Register("Logger", [](SceneObject* p) -> SceneObject& {
            auto& o = SceneObject::Create("LoggerManager", p);
            auto& l = o.AddComponent<Logger::LoggerManager>();
            // All the log switches are turned on, because the tests compare the written lines and
            // count them.
            l.logInfo = l.logWarning = l.logError = true;
            l.logNetworkInfo = l.logNetworkWarning = l.logNetworkError = true;
            return o;
        });
        Instantiate(Templates::Get("Logger"));
        channel = std::make_unique<LudoSocket>(socket);
        // Clearing comes last so that anything written during setup does not count in a test's
        // expected lines.
        Console::ClearCaptured();
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& e : Console::Captured())
            out.push_back(e.message);
        return out;
    }
};

const char* MOVE = R"({"userId":"u1","tokenId":"u12","toPosition":73})";
const char* ROLL = R"({"userId":"u1","diceNumber":4})";

// Records the names bound on it, in order.
struct RecordingConnection : Net::ISocketIoClient {
    std::vector<std::string> bound;
    void SetHeaderProvider(HeaderProvider) override {}
    void On(const std::string& event, EventHandler) override { bound.push_back(event); }
    void OnConnect(ConnectHandler) override {}
    void OnDisconnect(DisconnectHandler) override {}
    void OnError(ErrorHandler) override {}
    void OnReconnecting(ReconnectingHandler) override {}
    void Open() override {}
    void Close() override {}
    bool IsConnected() const override { return false; }
    std::string Sid() const override { return {}; }
};
} // namespace

TEST_F(LudoSocketTest, BindsTheThreeLudoEventsInOrder) {
    RecordingConnection connection;
    LudoSocket bound(connection);
    // Comparing whole vectors checks the names, their order and that nothing else is bound.
    EXPECT_EQ(connection.bound,
              (std::vector<std::string>{"ludo:move-token", "ludo:roll-dice", "ludo:knock-off-token"}));
}

TEST_F(LudoSocketTest, ReceivedAndLocallyRaisedEventsReachTheSameSubscribersAndDifferOnlyInTheirLines) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::string line;
        // Selects both the expected kind and the expected payload further down, so it must agree
        // with the event that raise fires.
        bool isMove;
    } cases[] = {
        {"received move", [&] { socket.Emit("ludo:move-token", Json::Parse(MOVE)); },
         std::string("LudoSocket:: OnTokenMoved:: Token moved. Data: ") + MOVE, true},
        {"local move", [&] { channel->OnMoveToken.Emit(Json::FromText<MoveTokenPacket>(MOVE)); },
         std::string("LudoSocket:: EmitOnTokenMoved:: Token move emitted. Data: ") + MOVE, true},
        {"received roll", [&] { socket.Emit("ludo:roll-dice", Json::Parse(ROLL)); },
         std::string("LudoSocket:: OnDiceRolled:: Dice rolled. Data: ") + ROLL, false},
        {"local roll", [&] { channel->OnRollDice.Emit(Json::FromText<DiceRollPacket>(ROLL)); },
         std::string("LudoSocket:: EmitOnDiceRolled:: Dice roll emitted. Data: ") + ROLL, false},
    };
    std::vector<std::string> calls;
    // The handlers are added in the order A move, A roll, B move, B roll. For a move the expected
    // calls are A then B, which shows that subscribers run in the order they were added and that
    // the roll handlers stay silent.
    channel->OnMoveToken.Add([&](const MoveTokenPacket& p) { calls.push_back("A move " + Json::ToText(p)); });
    channel->OnRollDice.Add([&](const DiceRollPacket& p) { calls.push_back("A roll " + Json::ToText(p)); });
    channel->OnMoveToken.Add([&](const MoveTokenPacket& p) { calls.push_back("B move " + Json::ToText(p)); });
    channel->OnRollDice.Add([&](const DiceRollPacket& p) { calls.push_back("B roll " + Json::ToText(p)); });
    for (const auto& c : cases) {
        // Both records are emptied for each case, so one case's calls and lines cannot satisfy the
        // next.
        calls.clear();
        Console::ClearCaptured();
        c.raise();
        const std::string kind = c.isMove ? " move " : " roll ";
        const std::string json = c.isMove ? MOVE : ROLL;
        EXPECT_EQ(calls, (std::vector<std::string>{"A" + kind + json, "B" + kind + json})) << c.what;
        // The one-element vector also proves that a received event does not write the local line
        // as well, or the other way round.
        EXPECT_EQ(Lines(), std::vector<std::string>{c.line + "\nJson: "}) << c.what;
    }
}

TEST_F(LudoSocketTest, ALocalEmitWithoutSubscribersOnlyWritesItsLineAndRemovedHandlersHearNothing) {
    channel->OnMoveToken.Emit(Json::FromText<MoveTokenPacket>(MOVE));
    EXPECT_EQ(Lines(), std::vector<std::string>{std::string("LudoSocket:: EmitOnTokenMoved:: Token move "
                                                            "emitted. Data: ") +
                                                MOVE + "\nJson: "});
    int heard = 0;
    auto sub = channel->OnRollDice.Add([&](const DiceRollPacket&) { ++heard; });
    socket.Emit("ludo:roll-dice", Json::Parse(ROLL));
    // Remove takes the value that Add returned, so a caller has to keep it for as long as it may
    // want to unsubscribe.
    channel->OnRollDice.Remove(sub);
    socket.Emit("ludo:roll-dice", Json::Parse(ROLL));
    channel->OnRollDice.Emit(DiceRollPacket{"bot", 6});
    EXPECT_EQ(heard, 1);
    // Four lines in total: the local move, the two received rolls and the local roll. The line is
    // written whether or not anyone listens, while the handler heard only the roll before its
    // removal.
    EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(LudoSocketTest, AKnockOffOnlyWritesItsLineWithThePacketsTypeName) {
    int moves = 0, rolls = 0;
    channel->OnMoveToken.Add([&](const MoveTokenPacket&) { ++moves; });
    channel->OnRollDice.Add([&](const DiceRollPacket&) { ++rolls; });
    socket.Emit("ludo:knock-off-token", Json::Parse(R"({"token":{"id":"u12","position":5}})"));
    // Unlike moves and rolls, whose lines carry the packet's JSON, this line carries the packet's
    // type name. The expected text has to stay that way even though the packet itself is read in
    // full, as the second half of the test shows.
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"LudoSocket:: OnTokenKnockedOff:: Token knocked off. Data: "
                                       "Game.Network.Socket.Games.Ludo.Models.KnockOffTokenPacket\nJson: "});
    EXPECT_EQ(moves + rolls, 0);
    // the event is there for whoever subscribes, with the packet read
    std::string id;
    channel->OnKnockOffToken.Add([&](const KnockOffTokenPacket& p) { id = p.Token.Id; });
    socket.Emit("ludo:knock-off-token", Json::Parse(R"({"token":{"id":"u13","position":5}})"));
    EXPECT_EQ(id, "u13");
}

TEST_F(LudoSocketTest, AMalformedPacketRaisesNothingAndTheNextOneArrives) {
    std::vector<int> numbers;
    channel->OnRollDice.Add([&](const DiceRollPacket& p) { numbers.push_back(p.DiceNumber); });
    const int before = engine.UnhandledCount();
    socket.Emit("ludo:roll-dice", Json::Parse(R"({"userId":"u1","diceNumber":"six"})"));
    EXPECT_TRUE(numbers.empty());
    // The read error does not escape from Emit into the test; it shows up in the engine's count of
    // unhandled errors. Only growth is checked, not an exact number.
    EXPECT_GT(engine.UnhandledCount(), before);
    socket.Emit("ludo:roll-dice", Json::Parse(ROLL));
    EXPECT_EQ(numbers, std::vector<int>{4});
}

TEST_F(LudoSocketTest, EventsAfterTheChannelIsGoneReachNobody) {
    int heard = 0;
    channel->OnMoveToken.Add([&](const MoveTokenPacket&) { ++heard; });
    // The socket outlives the channel here. If the channel left its handlers bound, the Emit below
    // would call into a destroyed object.
    channel.reset();
    socket.Emit("ludo:move-token", Json::Parse(MOVE));
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LudoSocketTest, TheSocketHandlersLudoChannelIsTyped) {
    auto handler = Game::Network::Socket::SocketHandler::Create("wss://game.test/socket.io/");
    ASSERT_NE(engine.LastSocket(), nullptr);
    std::vector<MoveTokenPacket> moves;
    handler->LudoSocket().OnMoveToken.Add([&](const MoveTokenPacket& p) { moves.push_back(p); });
    // Creating the handler made a new socket in the engine, so the event has to be put on that
    // one; the fixture's own socket is not connected to this handler.
    engine.LastSocket()->Emit("ludo:move-token", Json::Parse(MOVE));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].TokenId, "u12");
    EXPECT_EQ(moves[0].ToPosition, 73);
    handler->Close();
}
