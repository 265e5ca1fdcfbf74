/*
 * Runs the whole start-up from the initial scene against scripted web and HTTP answers, and checks
 * whether it ends at the login scene, at the menu or waiting on a popup. The sequence probes the
 * network, compares versions using the settings, fetches and caches the settings, and refreshes
 * the tokens of a signed-in player. A test scripts its answers and saved tokens before LoadInit,
 * since the sequence starts there. Where a step fails, the test changes the answer and then closes
 * the popup, which makes the start-up try again.
 */
#include "Fixture.h"
#include "engine/core/Time.h"
#include "engine/platform/IntentLauncher.h"
#include "foundation/CheckForUpdate.h"
#include "foundation/DataHolder.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/settings/Models.h"
#include "network/socket/SocketHandler.h"

using namespace Engine;
using Game::Network::NetworkClient;
using Game::Network::Rest::ServiceHandler;
using Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse;
using Net::HttpMethod;

namespace {
struct StartUpTest : AppFixture {
    // Builds a successful settings body. Both versions are pasted in without escaping, so they
    // must be plain text. The notes differ between the two languages so that a test can tell which
    // one the popup shows.
    std::string Settings(const std::string& latest, const std::string& allowed) {
        return std::string(R"({"message":"OK","data":{"lastVersion":")") + latest +
               R"(","versionSupportedFrom":")" + allowed +
               R"(","lastVersionChangesEN":"notes","lastVersionChangesFA":"یادداشت","xpLevels":[0,100]}})";
    }
    bool ReachScene(const std::string& name, double seconds = 15) {
        return engine.RunUntil([&] { return Scene() == name; }, seconds);
    }
};
} // namespace

TEST_F(StartUpTest, FreshInstallProbesFetchesSettingsAndOpensLoginNoEarlierThanHalfASecond) {
    ScriptSettings();
    LoadInit();
    ASSERT_TRUE(ReachScene("Login"));
    EXPECT_GE(Time::TimeSinceStart(), 0.5);
    ASSERT_FALSE(engine.Web().urls.empty());
    EXPECT_EQ(engine.Web().urls.front(), NetworkClient::Instance().TargetDomain()); // the base address itself
    auto settings = engine.Http().RequestsTo("/api/v1/settings/user");
    ASSERT_FALSE(settings.empty());
    // With no token saved, the settings request has to go out without this header.
    EXPECT_FALSE(settings.front().Header("Authorization"));
    GameSettingsResponse cached;
    EXPECT_TRUE(DataHolder::Instance().GetLoadedData(cached));
    EXPECT_EQ(cached.XPLevels.size(), 4u);
    EXPECT_TRUE(engine.Http().RequestsTo("/api/v1/auth/refresh").empty()); // the gate refuses without a token
}

TEST_F(StartUpTest, AnEmptySavedTokenLeadsToLoginLikeNone) {
    // The token is set but empty. A start-up that asked only whether a token exists would take the
    // signed-in path.
    ServiceHandler::SetAccessToken("");
    ScriptSettings();
    LoadInit();
    EXPECT_TRUE(ReachScene("Login"));
}

TEST_F(StartUpTest, NoAnswerShowsTheRetryPopupAndTheRetryGoesOn) {
    engine.Web().SetResult(Net::WebRequestResult::ConnectionError, 0, 5.0);
    ScriptSettings();
    LoadInit();
    engine.Advance(5.5);
    // The expected text is looked up by its key, so rewording the message does not break the test.
    EXPECT_EQ(ui->TextOf("InfoPopup/infoText"), L10n::Localization::GetString("Errors", "NO_CONNECTION"));
    EXPECT_EQ(Scene(), "Init");
    engine.Web().SetResult(Net::WebRequestResult::ProtocolError, 405); // any answer counts
    ui->Click("InfoPopup/btn");
    EXPECT_TRUE(ReachScene("Login"));
    EXPECT_TRUE(NetworkClient::Instance().IsReady());
}

TEST_F(StartUpTest, FailedSettingsAskToRetryAndCacheOnlyASuccess) {
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/settings/user")
        .Reply(500, R"({"message":"internalError","data":null})");
    LoadInit();
    engine.Advance(3);
    EXPECT_EQ(Scene(), "Init");
    GameSettingsResponse cached;
    // The failed answer must leave nothing in the cache, because a later reader could not tell it
    // from real settings.
    EXPECT_FALSE(DataHolder::Instance().GetLoadedData(cached));
    // The good answer has to be in place before the click, since the click sends the next request.
    ScriptSettings();
    ASSERT_TRUE(engine.RunUntil([&] { return ui->Find("InfoPopup/btn").Get() != nullptr; }, 5));
    ui->Click("InfoPopup/btn");
    EXPECT_TRUE(ReachScene("Login"));
    EXPECT_TRUE(DataHolder::Instance().GetLoadedData(cached));
}

TEST_F(StartUpTest, SettingsAnswersThatAreNotJsonAskToRetryLikeFailedOnes) {
    // Both statuses carry the same HTML page. The 200 is the harder case: the status reports
    // success, and only reading the body shows that there are no settings in it.
    for (int status : {502, 200}) {
        SCOPED_TRACE(status);
        // Each pass starts the app afresh: the engine restarts, the store drops its state, the
        // builders are registered again and the UI driver is rebuilt on the restarted engine. All
        // of this comes before LoadInit.
        engine.Restart();
        SaveManager::ResetForRestart();
        Builders::RegisterAll();
        ui = std::make_unique<Testing::UiDriver>(engine);
        engine.Http()
            .When(HttpMethod::Get, "/api/v1/settings/user")
            .Reply(status, "<!DOCTYPE html><html><body><h1>gateway</h1></body></html>");
        LoadInit();
        ASSERT_TRUE(engine.RunUntil([&] { return ui->Find("InfoPopup/btn").Get() != nullptr; }, 5));
        EXPECT_EQ(ui->TextOf("InfoPopup/infoText"), L10n::Localization::GetString("Errors", "NO_CONNECTION"));
        EXPECT_EQ(Scene(), "Init");
        ScriptSettings();
        ui->Click("InfoPopup/btn");
        EXPECT_TRUE(ReachScene("Login"));
    }
}

TEST_F(StartUpTest, SignedInPlayerRefreshesAndGoesToTheMenu) {
    ServiceHandler::SetAccessToken("acc");
    ServiceHandler::SetRefreshToken("ref");
    ScriptSettings();
    // The refresh replaces both tokens. The start-up must store "acc2" and also use it for the
    // socket, so the old "acc" may not appear in the latest handshake.
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/auth/refresh")
        .Reply(200, R"({"message":"OK","data":{"token":"acc2","refreshToken":"ref2","tokenExpires":1}})");
    LoadInit();
    ASSERT_TRUE(ReachScene("Menu"));
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "acc2");
    ASSERT_FALSE(engine.Sockets().empty());
    EXPECT_EQ(engine.LastSocket()->handshakes.back()[0].second, "acc2"); // reopened after the refresh
}

TEST_F(StartUpTest, UpdateCheck) {
    // `popup` tells whether the update view appears and `later` whether it can be put off. With
    // 99.0.0 as the latest version an update exists in both remaining cases. A lowest allowed
    // version of 0.0.1 still admits this build, so "later" is offered; 98.0.0 rules it out, so it
    // is not.
    struct Case {
        std::string latest, allowed;
        bool popup, later;
    } cases[] = {
        {BOARDGAMES_VERSION, BOARDGAMES_VERSION, false, false},
        {"99.0.0", "0.0.1", true, true},
        {"99.0.0", "98.0.0", true, false},
    };
    for (auto& c : cases) {
        engine.Restart();
        SaveManager::ResetForRestart();
        Builders::RegisterAll();
        ui = std::make_unique<Testing::UiDriver>(engine);
        engine.Http()
            .When(HttpMethod::Get, "/api/v1/settings/user")
            .Reply(200, Settings(c.latest, c.allowed));
        LoadInit();
        engine.Advance(2);
        EXPECT_EQ(ui->IsShown("CheckForUpdateView"), c.popup) << c.latest;
        // An up-to-date build goes straight on to the login scene, and the popup checks below do
        // not apply to it.
        if (!c.popup) {
            EXPECT_TRUE(ReachScene("Login"));
            continue;
        }
        EXPECT_EQ(ui->IsShown("updateLaterBtn"), c.later);
        EXPECT_EQ(ui->TextOf("changesTxt"), "notes");
        // The notes have to follow the locale while the popup is open. Switching back to English
        // matters for the next pass, which expects "notes" first.
        L10n::Localization::SetSelectedLocale("fa");
        EXPECT_EQ(ui->TextOf("changesTxt"), "یادداشت");
        L10n::Localization::SetSelectedLocale("en");
        ui->Click("updateNowBtn");
        ASSERT_FALSE(Platform::IntentLauncher::Started().empty());
        EXPECT_EQ(Platform::IntentLauncher::Started().back().Package, "com.farsitel.bazaar");
        engine.Advance(2);
        EXPECT_EQ(Scene(), "Init"); // "now" leaves the popup open and the start-up waiting
        if (c.later) {
            // "Later" still works after "now" was pressed, and it is what lets the start-up
            // continue.
            ui->Click("updateLaterBtn");
            EXPECT_TRUE(ReachScene("Login"));
        } else {
            ui->PressBack(); // too old: the popup comes back
            engine.Advance(1);
            EXPECT_TRUE(ui->IsShown("CheckForUpdateView"));
            EXPECT_EQ(Scene(), "Init");
        }
    }
}

// Every popup the start-up waits on retries when the back key closes it, as its button does.
TEST_F(StartUpTest, TheBackKeyOnAStartUpRetryPopupRetries) {
    // The three places where the start-up can stop with a retry popup: the network probe, the
    // first settings request and the second one.
    enum class Fail { Probe, UpdateCheck, SettingsStep };
    for (Fail fail : {Fail::Probe, Fail::UpdateCheck, Fail::SettingsStep}) {
        SCOPED_TRACE(static_cast<int>(fail));
        engine.Restart();
        SaveManager::ResetForRestart();
        Builders::RegisterAll();
        ui = std::make_unique<Testing::UiDriver>(engine);
        ScriptSettings();
        if (fail == Fail::Probe) engine.Web().SetResult(Net::WebRequestResult::ConnectionError, 0);
        // The most recently scripted answer is used first, and one limited by Times(1) gives way
        // to the older ones once used. For UpdateCheck the first request gets the 500 and the
        // retry gets the standing good answer. For SettingsStep the order is one good answer, then
        // the 500, then the standing one.
        if (fail != Fail::Probe)
            engine.Http()
                .When(HttpMethod::Get, "/api/v1/settings/user")
                .Reply(500, R"({"message":"internalError","data":null})")
                .Times(1);
        if (fail == Fail::SettingsStep) ScriptSettings().Times(1); // the update check passes, step 7 fails
        LoadInit();
        ASSERT_TRUE(engine.RunUntil([&] { return ui->Find("InfoPopup/btn").Get() != nullptr; }, 8));
        // The probe result stays in force until it is replaced, so it must change before the back
        // key triggers the retry. The failing HTTP answer is used up by itself.
        if (fail == Fail::Probe) engine.Web().SetResult(Net::WebRequestResult::ProtocolError, 405);
        ui->PressBack();
        EXPECT_TRUE(ReachScene("Login"));
        // The back key has to close the popup as well as retry, so nothing may be left over the
        // login scene.
        EXPECT_FALSE(ui->IsShown("InfoPopup"));
    }
}
