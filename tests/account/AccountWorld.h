/*
 * Provides the JSON bodies and the test fixture for running the account menu against a fake HTTP
 * server. The free functions build the server's records; the fixture keeps some of them as fields
 * that a test can change before they are scripted. SetUp registers the scenes, Boot loads the
 * managers and caches the settings, ScriptServer turns the fields into answers, and OpenMenu runs
 * these last steps in order and then loads the menu.
 */
#pragma once
#include "account/WealthManager.h"
#include "engine/core/Console.h"
#include "engine/core/Scenes.h"
#include "engine/json/Json.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiDriver.h"
#include "foundation/BackHistoryManager.h"
#include "foundation/DataHolder.h"
#include "foundation/LoggerManager.h"
#include "foundation/SaveManager.h"
#include "matches/GamesSO.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/settings/Models.h"
#include "scenes/AccountTemplates.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneRegistry.h"
#include "scenes/Widgets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The account area on the test engine: the first scene's managers (logger, data holder with the avatar
// catalogues, back-key history, network root, coin mirror, VIP cache, pickers), a "Menu" scene holding only
// the account area, and the stand-in's answers on the HTTP fake.
namespace AccountTesting {

using Json = nlohmann::ordered_json;
using Engine::Net::HttpMethod;

// Wraps a record in the envelope of a successful answer: a record {"id":1} becomes
// {"message":"OK","data":{"id":1}}.
inline std::string Ok(const Json& data) {
    return Json{{"message", "OK"}, {"data", data}}.dump();
}
// A refusal has the same envelope, with the code in place of "OK" and null data. The HTTP status
// is not part of it and is given separately to Reply.
inline std::string Refused(const std::string& code) {
    return Json{{"message", code}, {"data", nullptr}}.dump();
}

inline Json Asset(const std::string& id, const std::string& key, int typeId, const std::string& type) {
    return {{"id", id}, {"clientKey", key}, {"type", {{"id", typeId}, {"name", type}}}};
}
// Pads the number to two digits, so ids keep one length of 24 characters for 0 to 99: 7 ends in
// "07" and 12 in "12". The first letter keeps avatar, cover and group ids apart when their numbers
// are equal.
inline std::string AvatarId(int n) {
    return "a1" + std::string(20, '0') + (n < 10 ? "0" : "") + std::to_string(n);
}
inline std::string CoverId(int n) {
    return "c1" + std::string(20, '0') + (n < 10 ? "0" : "") + std::to_string(n);
}
inline std::string GroupId(int n) {
    return "g1" + std::string(20, '0') + (n < 10 ? "0" : "") + std::to_string(n);
}
// Key("avatar_", 3) gives "avatar_03" and Key("avatar_", 12) gives "avatar_12".
inline std::string Key(const char* prefix, int n) {
    return std::string(prefix) + (n < 10 ? "0" : "") + std::to_string(n);
}
// The server's asset list: 12 avatars, 6 frames, 8 group avatars, as the stand-in lists them.
inline Json AllAssets() {
    // Numbers start at 1, so the list has 26 entries, and the type ids 1, 2 and 3 go with the
    // three kinds in this order.
    Json list = Json::array();
    for (int i = 1; i <= 12; ++i)
        list.push_back(Asset(AvatarId(i), Key("avatar_", i), 1, "avatar"));
    for (int i = 1; i <= 6; ++i)
        list.push_back(Asset(CoverId(i), Key("cover_", i), 2, "avatarCover"));
    for (int i = 1; i <= 8; ++i)
        list.push_back(Asset(GroupId(i), Key("group_", i), 3, "groupAvatar"));
    return list;
}

// Both defaults are in AllAssets. An avatar above 12 or a cover above 6 would name an asset that
// the list does not contain.
inline Json Details(int avatar = 2, int cover = 2) {
    return {{"id", "profile-1"},
            {"avatar", Asset(AvatarId(avatar), Key("avatar_", avatar), 1, "avatar")},
            {"avatarCover", Asset(CoverId(cover), Key("cover_", cover), 2, "avatarCover")},
            {"bio", nullptr},
            {"createdAt", "2025-12-30T00:00:00.000Z"},
            {"previousUsername", nullptr}};
}

// The own account record (GET /api/v1/auth/me).
inline Json Account(const std::string& id = "user-1", const std::string& name = "player1", int coins = 500) {
    return {{"id", id},
            {"email", nullptr},
            {"phoneNumber", nullptr},
            {"username", name},
            {"gender", "M"},
            {"coins", coins},
            {"xp", 0},
            {"role", {{"id", "1"}, {"name", "USER"}}},
            {"userProfile", Details()},
            {"createdAt", "2025-12-30T00:00:00.000Z"}};
}

// A public profile (GET /api/v1/profile/{id}).
inline Json Profile(const std::string& id = "user-1", const std::string& name = "player1", bool vip = false) {
    return {{"id", id}, {"username", name}, {"userProfile", Details()}, {"isVip", vip}, {"xp", 0}};
}

inline Json Game(const std::string& name, bool available = true) {
    return {{"id", "game-" + name},
            {"name", name},
            {"isAvailable", available},
            {"cost", 50},
            {"rewards", Json::array()}};
}
// Losses are fixed at 1; a test chooses the wins, the xp and the game.
inline Json Stat(const std::string& game, int wins, int xp, bool available = true) {
    return {{"totalWins", wins}, {"totalLoses", 1}, {"xp", xp}, {"game", Game(game, available)}};
}

// The default account's 500 coins are more than each of the three costs here (100, 5 and 50), so a
// test of too few coins has to lower the coins or raise a cost.
inline Json Settings() {
    return {{"lastVersion", "0.0.1"},
            {"versionSupportedFrom", "0.0.1"},
            {"lastVersionChangesEN", ""},
            {"lastVersionChangesFA", ""},
            {"xpLevels", {0, 100, 300, 600, 1000}},
            {"createGroupCost", 100},
            {"privateMessageCost", 5},
            {"vipGroupLimit", 10},
            {"defaultGroupLimit", 3},
            {"vipFriendLimit", 100},
            {"defaultFriendLimit", 30},
            {"updateUsernameCost", 50}};
}

// The 168 hours are seven days, the same span as from startDate to endDate, so change them
// together. `active` sets only the flag, not the dates, and the user is the default account even
// when a test has changed the fixture's.
inline Json Subscription(bool active = true) {
    return {{"id", "sub-1"},
            {"subscription", {{"id", 1}, {"name", "VIP"}}},
            {"user", Account()},
            {"durationInHours", 168},
            {"startDate", "2025-12-31T00:00:00.000Z"},
            {"endDate", "2026-01-07T00:00:00.000Z"},
            {"isActive", active}};
}

// Change the fields before ScriptServer or OpenMenu: the answers are built from them at that
// moment, so a later change has no effect until ScriptServer is called again.
class AccountWorld : public ::testing::Test {
protected:
    // Declared before `ui`, which is constructed from it; members are built in declaration order
    // and destroyed in reverse.
    Engine::Testing::TestEngine engine;
    Engine::Testing::UiDriver ui{engine};

    // What the stand-in answers unless a test says otherwise.
    Json account = Account();
    Json profile = Profile();
    Json stats = Json::array({Stat("MENCH", 3, 150), Stat("SNEKE_LADDER", 2, 60)});
    Json daily = {{"coinReward", 50}, {"lastCoinAt", "2026-01-01T00:00:00.000Z"}}; // collected just now
    std::optional<Json> subscription; // the active subscription; none: not VIP

    void SetUp() override {
        SaveManager::ResetForRestart(); // this test's data folder
        Builders::RegisterAll();
        Engine::Scenes::Register("Boot", [] {
            auto& logger = Engine::SceneObject::Create("LoggerManager").AddComponent<Logger::LoggerManager>();
            logger.logInfo = logger.logWarning = logger.logError = true;
            logger.logNetworkInfo = logger.logNetworkWarning = logger.logNetworkError = true;
            auto& holder = Engine::SceneObject::Create("DataHolder").AddComponent<DataHolder>();
            holder.gamesSO = GamesSO::Load();
            auto& history =
                Engine::SceneObject::Create("BackHistoryManager").AddComponent<BackHistoryManager>();
            history.exitPopup = Engine::Templates::Get("ConfirmPopup");
            auto& network =
                Engine::SceneObject::Create("NetworkClient").AddComponent<Game::Network::NetworkClient>();
            network.infoPopup = Engine::Templates::Get("InfoPopup");
            Builders::BuildAccountManagers(holder);
        });
        // The menu with the account area and the options it opens.
        Engine::Scenes::Register("Menu", [] {
            auto& root = Builders::Widgets::Panel(nullptr, "Menu");
            auto& tabs = Builders::Widgets::Panel(&root, "tabs");
            auto& profileTab = Builders::Widgets::Panel(&tabs, "profileTab");
            Builders::BuildMenuAccount(root, profileTab);
            Builders::BuildMenuOptions(root);
        });
        Engine::Scenes::Register("Other", [] { Builders::Widgets::Panel(nullptr, "Other"); });
    }

    // The first scene, signed in or not, with the game settings cached as the start-up leaves them.
    void Boot(bool signedIn = true) {
        // The tokens are set before the scene loads, so its managers start with them in place.
        // Passing false sets none, but does not clear tokens set earlier.
        if (signedIn) {
            Game::Network::Rest::ServiceHandler::SetAccessToken("access-token");
            Game::Network::Rest::ServiceHandler::SetRefreshToken("refresh-token");
        }
        Engine::Scenes::LoadNow("Boot");
        engine.Step();
        // Needs the DataHolder that the Boot scene creates, so it comes after the load. The
        // settings go in as the bare record, without the envelope that Ok adds.
        DataHolder::Instance()
            .AddLoadedData<Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse>(
                Settings().dump());
    }

    // Scripts the menu's calls with the fields above as they are now; later scripts take precedence.
    void ScriptServer() {
        auto& http = engine.Http();
        http.When(HttpMethod::Get, "/api/v1/auth/me").Reply(200, Ok(account));
        // The path follows the account's id, but the body does not: with the account id set to
        // "user-7", the profile is served at /api/v1/profile/user-7 and still says "user-1" until
        // `profile` is changed too.
        http.When(HttpMethod::Get, "/api/v1/profile/" + account.value("id", std::string("user-1")))
            .Reply(200, Ok(profile));
        http.When(HttpMethod::Get, "/api/v1/game-stats/user").Reply(200, Ok(stats));
        http.When(HttpMethod::Get, "/api/v1/daily-rewards/coin").Reply(200, Ok(daily));
        http.When(HttpMethod::Get, "/api/v1/assets/user").Reply(200, Ok(AllAssets()));
        // Having no subscription is answered by a 404 refusal, not by a 200 with empty data.
        if (subscription)
            http.When(HttpMethod::Get, "/api/v1/user-subscriptions/user/active")
                .Reply(200, Ok(*subscription));
        else
            http.When(HttpMethod::Get, "/api/v1/user-subscriptions/user/active")
                .Reply(404, Refused("hasNoActiveSubscription"));
    }

    // Boots, scripts the server and opens the menu; returns once the profile panel is filled.
    void OpenMenu(bool waitForPanel = true) {
        Boot();
        // Scripted before the menu loads, so that the calls it makes while starting already find
        // their answers.
        ScriptServer();
        Engine::Scenes::LoadNow("Menu");
        // The panel counts as filled once the wins text is no longer "...". Pass false when the
        // test's answers keep it from being filled. A failed ASSERT leaves only this function, not
        // the calling test, so the test runs on unless it checks for the failure itself.
        if (waitForPanel) {
            ASSERT_TRUE(
                engine.RunUntil([&] { return ui.TextOf("profilePanel/info/totalWinsText") != "..."; }, 5))
                << ui.Dump();
        }
        engine.Step(3);
    }

    WealthManager& Wallet() { return WealthManager::Instance(); }

    // Matches the whole path, not a prefix, and keeps the order of the recorded requests. The
    // results are copies, so they stay valid while further requests are recorded.
    std::vector<Engine::Testing::RecordedRequest> Sent(HttpMethod method, const std::string& path) const {
        std::vector<Engine::Testing::RecordedRequest> out;
        // The cast lets this const method call Http() on the engine, which is const here; the
        // requests are only read.
        for (auto& r : const_cast<Engine::Testing::TestEngine&>(engine).Http().Requests())
            if (r.method == method && r.path == path) out.push_back(r);
        return out;
    }
};

} // namespace AccountTesting
