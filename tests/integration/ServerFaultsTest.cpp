// The app against the shared stand-in server when the server refuses, is not trusted or answers badly.
#include "AppHarness.h"
#include "AppProbes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using Game::Network::Rest::ServiceHandler;
using StandIn::Requests;

namespace {
// Reads the log afresh at each call. When the file cannot be opened the result is an empty string.
std::string ServerOutput() {
    std::ifstream in(std::string(STANDIN_DIR) + "/server.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

// The access token is genuine and the refresh token is made up, so the refresh call decides the
// outcome: it is answered 409, one logout follows, and the app ends at Login.
TEST(ServerFaults, ARefreshTokenTheServerDoesNotKnowSignsTheAppOutToLoginWithBothTokensEmptied) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    auto user = AppHarness::StandInCall("POST", "/__test/users", R"({"username":"unknownrefresh1"})");
    ASSERT_TRUE(user.contains("token"));
    AppHarness app;
    ServiceHandler::SetAccessToken(user["token"].get<std::string>());
    ServiceHandler::SetRefreshToken("0123456789abcdef-not-a-refresh-token");
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Login"; })) << AppHarness::Scene();
    // The fallback "missing" tells a token stored as empty from one that is absent; only the first
    // passes.
    EXPECT_EQ(ServiceHandler::AccessToken().value_or("missing"), "");
    EXPECT_EQ(ServiceHandler::RefreshToken().value_or("missing"), "");
    auto log = AppHarness::ServerLog();
    auto refresh = Requests(log, "POST", "/api/v1/auth/refresh");
    // A single request means that the refused refresh was not tried again before Login was
    // reached.
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh.front().value("status", 0), 409);
    EXPECT_EQ(refresh.front().value("code", ""), "ERR_REFRESH_TOKEN_NOT_FOUND");
    auto logout = Requests(log, "POST", "/api/v1/auth/logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout.front().value("status", 0), 200);
}

TEST(ServerFaults, AServerCertificateTheAppDoesNotTrustIsRefusedBeforeAnyRequest) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    auto user = AppHarness::StandInCall("POST", "/__test/users", R"({"username":"untrusting1"})");
    ASSERT_TRUE(user.contains("token"));
    const std::string userId = user["user"]["id"].get<std::string>();
    // Taken after the account is made, so that the log read from here on covers what the app
    // itself sends.
    const int before = AppHarness::ServerLog()["seq"].get<int>();

    AppHarness app({StandIn::Base(), ""}); // the system's authorities only
    Probes::SavePair(user);                // so that the socket tries as well
    ASSERT_TRUE(app.RunUntil([] { return static_cast<bool>(Probes::NoConnectionRetry()); }))
        << Engine::Ui::UiTree::Dump();
    // The popup comes from the HTTP side. The socket's failure is awaited as well, or the checks
    // below could run before it had tried to connect.
    ASSERT_TRUE(app.RunUntil([] { return Probes::Logged("Socket.IO: TLS handshake failed"); }));
    EXPECT_EQ(AppHarness::Scene(), "Init");
    EXPECT_FALSE(Probes::SocketUp());

    auto log = AppHarness::ServerLog(before); // read with a client that trusts the server
    EXPECT_TRUE(log["requests"].empty()) << log.dump();
    // The request log covers the HTTP calls; a socket is looked for by the player's id in the
    // server's own output.
    EXPECT_EQ(ServerOutput().find(userId), std::string::npos) << "a socket of the player got through";
}

// Each case has a reset server and a new app. The 200 case shows that a success status is not
// enough when the body is not the expected JSON.
TEST(ServerFaults, BadSettingsAnswersShowTheRetryPopupAndTheAppGoesOnAfterTheRetry) {
    struct Case {
        const char* what;
        const char* injection;
    } cases[] = {
        {"an HTML error page", R"({"path":"/api/v1/settings/user","status":502,"html":true})"},
        {"an HTML page with a success status",
         R"({"path":"/api/v1/settings/user","status":200,"html":true})"},
        {"an error envelope", R"({"path":"/api/v1/settings/user","status":503})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness::StandInCall("POST", "/__test/reset", "");
        // Injected before the app is built, so that its first settings request meets the bad
        // answer; the retry then gets an ordinary one and Login follows.
        ASSERT_EQ(AppHarness::StandInCall("POST", "/__test/inject", c.injection), true);
        AppHarness app;
        ASSERT_TRUE(app.RunUntil([] { return static_cast<bool>(Probes::NoConnectionRetry()); }))
            << Engine::Ui::UiTree::Dump();
        EXPECT_EQ(AppHarness::Scene(), "Init");
        auto settings = Requests(AppHarness::ServerLog(), "GET", "/api/v1/settings/user");
        // One request so far: the app waits for the player's tap instead of asking again by
        // itself.
        ASSERT_EQ(settings.size(), 1u);

        auto click = Engine::Ui::UiInput::Click(Probes::NoConnectionRetry());
        ASSERT_TRUE(app.RunUntil([&] { return click.IsDone(); }));
        EXPECT_TRUE(click.Succeeded()) << click.Error();
        ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Login"; })) << AppHarness::Scene();
        EXPECT_FALSE(Probes::NoConnectionRetry());
    }
}
