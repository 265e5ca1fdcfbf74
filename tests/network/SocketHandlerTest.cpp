/*
 * Runs the started app with a fake socket and scripted HTTP to check when a connection is opened,
 * what its handshake carries and how events reach typed listeners. The access token decides
 * whether reloading opens a socket. Once connected, the handler subscribes to chats over HTTP,
 * then turns named socket events into packets for its listeners.
 */
#include "../foundation/Fixture.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"
#include "engine/json/Json.h"
#include "network/socket/MatchModels.h"

using namespace Engine;
using Game::Network::NetworkClient;
using Game::Network::Rest::ServiceHandler;
using namespace Game::Network::Socket::Match::Models;

namespace {
struct SocketHandlerTest : AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        ScriptSettings();
        // The subscribe reply is scripted before the app loads, so it is in place for any later
        // connect.
        engine.Http()
            .When(Net::HttpMethod::Post, "/api/v1/chats/subscribe")
            .Reply(200, R"({"message":"OK","data":true})");
        LoadInit();
        // Instance is asked for only once HasInstance holds, as the client appears while the app
        // is loading.
        ASSERT_TRUE(engine.RunUntil(
            [] { return NetworkClient::HasInstance() && NetworkClient::Instance().IsReady(); }, 10));
    }
};
} // namespace

TEST_F(SocketHandlerTest, NoTokenNoSocketAndTheHandshakeCarriesThePlainToken) {
    EXPECT_TRUE(engine.Sockets().empty());
    ServiceHandler::SetAccessToken("plain-token");
    NetworkClient::Instance().ReloadSocket();
    ASSERT_EQ(engine.Sockets().size(), 1u);
    auto* socket = engine.LastSocket();
    ASSERT_EQ(socket->handshakes.size(), 1u);
    ASSERT_EQ(socket->handshakes[0].size(), 1u);
    EXPECT_EQ(socket->handshakes[0][0].first, "authorization");
    // The socket gets the bare token, without the "Bearer " prefix that REST requests carry.
    EXPECT_EQ(socket->handshakes[0][0].second, "plain-token");
    EXPECT_EQ(socket->address.rfind("wss://", 0), 0u);
    // reloading closes the old connection first; after a logout it opens none
    ServiceHandler::SetAccessToken("");
    NetworkClient::Instance().ReloadSocket();
    EXPECT_TRUE(socket->closed);
    // The count includes closed sockets, so staying at 1 means that no second one was opened.
    EXPECT_EQ(engine.Sockets().size(), 1u);
}

TEST_F(SocketHandlerTest, EveryConnectSubscribesToChatsAndEventsArriveTyped) {
    ServiceHandler::SetAccessToken("t");
    NetworkClient::Instance().ReloadSocket();
    auto* socket = engine.LastSocket();
    auto handler = NetworkClient::Instance().SocketHandler();
    socket->Connect("sid-1");
    EXPECT_TRUE(handler->IsConnected());
    // Frames are stepped after each connect so that its subscribe request goes out; two connects
    // make two requests.
    engine.Step(2);
    socket->Disconnect();
    EXPECT_FALSE(handler->IsConnected());
    socket->Connect("sid-2");
    engine.Step(2);
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/chats/subscribe").size(), 2u);

    // IsMe is true for the row whose id equals this saved one.
    SaveManager::Set<std::string>("user_id", "me");
    std::vector<MatchEndPacket> ends;
    std::vector<std::string> turns;
    handler->OnMatchEnd.Add([&](const MatchEndPacket& p) { ends.push_back(p); });
    handler->OnTurnChange.Add([&](const UserTurnPacket& p) { turns.push_back(p.UserId); });
    socket->Emit("match-ended",
                 Json::Parse(R"({"players":[{"id":"me","score":2,"result":"DRAW","xp":5,"coins":0},)"
                             R"({"id":"other","score":2,"result":"DRAW","xp":5,"coins":0}]})"));
    ASSERT_EQ(ends.size(), 1u);
    ASSERT_EQ(ends[0].Players.size(), 2u);
    EXPECT_TRUE(ends[0].Players[0].IsMe());
    EXPECT_FALSE(ends[0].Players[1].IsMe());
    EXPECT_EQ(ends[0].Players[1].ResultType, Game::Network::Rest::Services::Games::ResultType::Draw);

    // Taken after the subscribe calls, so the comparison at the end covers the two turn events
    // alone.
    const size_t before = engine.Http().Requests().size();
    handler->EmitOnTurnChanged(UserTurnPacket{"bot"}); // raised on the phone, nothing sent
    socket->Emit("change-turn-user", Json::Parse(R"({"userId":"other"})"));
    EXPECT_EQ(turns, (std::vector<std::string>{"bot", "other"}));
    EXPECT_EQ(engine.Http().Requests().size(), before);
}

TEST_F(SocketHandlerTest, AMalformedPacketEndsOnlyItsOwnDispatch) {
    ServiceHandler::SetAccessToken("t");
    NetworkClient::Instance().ReloadSocket();
    auto* socket = engine.LastSocket();
    auto handler = NetworkClient::Instance().SocketHandler();
    int left = 0;
    handler->OnLeaveUser.Add([&](const UserLeavePacket&) { ++left; });
    // The id is a number where text is expected, so the listener is skipped and an error is
    // counted. The next packet with "u2" must still arrive.
    socket->Emit("user-left", Json::Parse(R"({"userId":42})"));
    EXPECT_EQ(left, 0);
    EXPECT_GE(engine.UnhandledCount(), 1);
    socket->Emit("user-left", Json::Parse(R"({"userId":"u2"})"));
    EXPECT_EQ(left, 1);
}
