#include "AppHarness.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

#include <gtest/gtest.h>

using StandIn::Requests;

TEST(Startup, FreshInstallProbesTheServerFetchesSettingsWithoutSignInAndOpensLogin) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    AppHarness app;
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Login"; })) << AppHarness::Scene();
    auto log = AppHarness::ServerLog();
    EXPECT_FALSE(Requests(log, "HEAD", "/").empty()) << log.dump();
    auto settings = Requests(log, "GET", "/api/v1/settings/user");
    ASSERT_FALSE(settings.empty());
    // A null user shows that the server took the settings request as one without a sign-in.
    EXPECT_TRUE(settings.front()["userId"].is_null());
    EXPECT_EQ(settings.front().value("status", 0), 200);
    EXPECT_TRUE(SaveManager::HasKey("__InitData__"));
    EXPECT_FALSE(SaveManager::Get<bool>("move_to_games_list"));
}

TEST(Startup, SignedInPlayerRefreshesOpensTheSocketAndGoesToTheMenu) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    auto user = AppHarness::StandInCall("POST", "/__test/users", R"({"username":"returning1"})");
    ASSERT_TRUE(user.contains("token"));
    AppHarness app;
    // a saved pair, as a sign-in would leave it
    Game::Network::Rest::ServiceHandler::SetAccessToken(user["token"].get<std::string>());
    // Both tokens are set before the first RunUntil, so that the start-up work pumped there finds
    // them.
    Game::Network::Rest::ServiceHandler::SetRefreshToken(user["refreshToken"].get<std::string>());
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Menu"; })) << AppHarness::Scene();
    auto log = AppHarness::ServerLog();
    auto refresh = Requests(log, "POST", "/api/v1/auth/refresh");
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh.front().value("status", 0), 200);
    // the rotated pair is saved, enciphered
    auto saved = SaveManager::Get<std::string>("user-access-token");
    // With position 0, rfind matches at the very start only, so this is a prefix test on the
    // stored text.
    EXPECT_EQ(saved.rfind("v1:", 0), 0u);
    EXPECT_NE(Game::Network::Rest::ServiceHandler::AccessToken().value_or(""),
              user["token"].get<std::string>());
    auto& network = Game::Network::NetworkClient::Instance();
    // The Menu can be reached before the socket is up, and the handler may still be null, so both
    // are polled.
    ASSERT_TRUE(
        app.RunUntil([&] { return network.SocketHandler() && network.SocketHandler()->IsConnected(); }));
    // on connect the player is subscribed to chat delivery
    ASSERT_TRUE(app.RunUntil(
        [] { return !Requests(AppHarness::ServerLog(), "POST", "/api/v1/chats/subscribe").empty(); }));
}
