// The app against a server of the test's own that goes away, freezes or is not there yet.
#include "AppHarness.h"
#include "AppProbes.h"
#include "PrivateServer.h"
#include "foundation/LoggerManager.h"
#include "engine/json/Json.h"
#include "network/socket/MatchModels.h"

#include <gtest/gtest.h>

using StandIn::Requests;

namespace {
constexpr const char* kSubscribe = "/api/v1/chats/subscribe";

AppHarness::Target TargetOf(const PrivateServer& server) {
    return {server.Base(), server.CaFile()};
}

// Signs the player in on the server's own state and waits for the menu, the socket and its subscribe.
void ReachMenuConnected(AppHarness& app, PrivateServer& server, const Engine::Json::Value& user) {
    Probes::SavePair(user);
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Menu" && Probes::SocketUp(); }))
        << AppHarness::Scene();
    ASSERT_TRUE(app.RunUntil([&] { return !Requests(server.Log(), "POST", kSubscribe).empty(); }));
    Logger::LoggerManager::Instance().logNetworkInfo = true;
}
} // namespace

TEST(Reconnect, AfterTheServerRestartsOnItsPortTheSocketReconnectsAndSubscribesAgain) {
    PrivateServer server;
    ASSERT_TRUE(server.Start());
    auto user = server.Call("POST", "/__test/users", R"({"username":"restarted1"})");
    ASSERT_TRUE(user.contains("token"));
    AppHarness app(TargetOf(server));
    ReachMenuConnected(app, server, user);

    server.Stop();
    ASSERT_TRUE(app.RunUntil([] { return !Probes::SocketUp(); }));
    EXPECT_TRUE(app.RunUntil([] { return Probes::Logged("Socket disconnected!"); }));
    ASSERT_TRUE(app.RunUntil([] { return Probes::Logged("Socket is reconnecting..."); }));

    ASSERT_TRUE(server.Start());
    // The server keeps its state in memory only: the restarted one knows neither the account nor its
    // tokens. The same player is made again and the new pair saved; the socket reads the token afresh at
    // every handshake, so its next attempt carries it.
    auto again = server.Call("POST", "/__test/users", R"({"username":"restarted1"})");
    ASSERT_TRUE(again.contains("token"));
    Probes::SavePair(again);
    ASSERT_TRUE(app.RunUntil(Probes::SocketUp, 40));
    ASSERT_TRUE(app.RunUntil([&] { return !Requests(server.Log(), "POST", kSubscribe).empty(); }));
    auto subscribes = Requests(server.Log(), "POST", kSubscribe);
    EXPECT_EQ(subscribes.front().value("status", 0), 200);
    EXPECT_EQ(subscribes.front()["userId"], again["user"]["id"]);
    EXPECT_EQ(AppHarness::Scene(), "Menu");
}

TEST(Reconnect, AServerFrozenPastItsPingTimeOutIsLeftAndRejoinedOnceWhenItThaws) {
    PrivateServer server(R"({"pingIntervalMs":1000,"pingTimeoutMs":1000})");
    ASSERT_TRUE(server.Start());
    auto user = server.Call("POST", "/__test/users", R"({"username":"frozen1"})");
    ASSERT_TRUE(user.contains("token"));
    const std::string userId = user["user"]["id"].get<std::string>();
    AppHarness app(TargetOf(server));
    ReachMenuConnected(app, server, user);
    const int before = server.Log()["seq"].get<int>();

    server.Freeze();
    // no ping within interval + time-out: the client gives the connection up and tries again
    ASSERT_TRUE(app.RunUntil([] { return !Probes::SocketUp(); }, 30));
    ASSERT_TRUE(app.RunUntil([] { return Probes::Logged("Socket is reconnecting..."); }));
    server.Thaw();
    ASSERT_TRUE(app.RunUntil(Probes::SocketUp, 40));
    ASSERT_TRUE(app.RunUntil([&] { return !Requests(server.Log(before), "POST", kSubscribe).empty(); }));

    // events flow again on the new connection
    auto socket = Game::Network::NetworkClient::Instance().SocketHandler();
    std::vector<std::string> turns;
    socket->OnTurnChange.Add(socket, [&](const auto& packet) { turns.push_back(packet.UserId); });
    auto emitted = server.Call("POST", "/__test/emit",
                               R"({"userId":")" + userId +
                                   R"(","event":"change-turn-user","payload":{"userId":"after-thaw"}})");
    ASSERT_EQ(emitted, true);
    ASSERT_TRUE(app.RunUntil([&] { return !turns.empty(); }));
    EXPECT_EQ(turns, std::vector<std::string>{"after-thaw"});
    auto subscribes = Requests(server.Log(before), "POST", kSubscribe);
    ASSERT_EQ(subscribes.size(), 1u); // one connection came back, and it subscribed once
    EXPECT_EQ(subscribes.front().value("status", 0), 200);
}

TEST(Reconnect, WithNoServerAtTheStartTheRetryPopupShowsAndItsRetrySucceedsOnceTheServerIsUp) {
    PrivateServer server; // its port stays free until the server starts
    AppHarness app(TargetOf(server));
    ASSERT_TRUE(app.RunUntil([] { return static_cast<bool>(Probes::NoConnectionRetry()); }))
        << Engine::Ui::UiTree::Dump();
    EXPECT_EQ(AppHarness::Scene(), "Init");
    EXPECT_FALSE(Game::Network::NetworkClient::Instance().IsReady());

    ASSERT_TRUE(server.Start());
    auto click = Engine::Ui::UiInput::Click(Probes::NoConnectionRetry());
    ASSERT_TRUE(app.RunUntil([&] { return click.IsDone(); }));
    EXPECT_TRUE(click.Succeeded()) << click.Error();
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Login"; })) << AppHarness::Scene();
    EXPECT_TRUE(Game::Network::NetworkClient::Instance().IsReady());
    auto log = server.Log();
    EXPECT_FALSE(Requests(log, "HEAD", "/").empty());
    EXPECT_FALSE(Requests(log, "GET", "/api/v1/settings/user").empty());
}
