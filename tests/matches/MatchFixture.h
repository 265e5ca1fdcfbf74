/*
 * Gives lobby and match tests the means to enter a game, feed it server events and read back the
 * requests it sent. SetUp points the coin callbacks at local counters, registers the scenes, loads
 * one that holds the managers and then connects the socket, and the helpers rely on that order
 * having run. The chosen game, the coin callbacks and the avatar keys are static, so they are
 * cleared before and after a test. Requests pile up in the engine's record for the whole test, and
 * Count and Sent filter that record.
 */
#pragma once
#include "account/AvatarsSO.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scenes.h"
#include "engine/json/Json.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiDriver.h"
#include "foundation/DataHolder.h"
#include "foundation/LoggerManager.h"
#include "foundation/SaveManager.h"
#include "matches/CoinMirror.h"
#include "matches/GameManagerBase.h"
#include "matches/GameSelectionController.h"
#include "matches/GamesSO.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "scenes/SceneRegistry.h"
#include "network/socket/SocketHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A signed-in app with its managers and a connected socket, on the virtual clock and the fake transports.
class MatchFixture : public ::testing::Test {
protected:
    Engine::Testing::TestEngine engine;
    // Amounts in the order of the calls, so a test can tell a wrong amount from a repeated
    // payment.
    std::vector<int> decreased, increased;
    int coins = 1000;
    int notEnoughPopups = 0;

    void SetUp() override {
        // The choice is static and outlives a fixture; one left by an earlier test would look like
        // a game already chosen.
        GameSelection::GameSelectionController::CURRENT_GAME = nullptr;
        GameSelection::GameSelectionController::CURRENT_CONFIG = nullptr;
        Matches::CoinMirror::Reset();
        Matches::PlayerAvatarKeys::Reset();
        // The callbacks hold this fixture through this, which is why TearDown has to reset the
        // mirror before the object goes.
        Matches::CoinMirror::decreaseCoins = [this](int a) {
            decreased.push_back(a);
            coins -= a;
        };
        Matches::CoinMirror::increaseCoins = [this](int a) {
            increased.push_back(a);
            coins += a;
        };
        Matches::CoinMirror::hasEnoughCoins = [this](int a) {
            if (coins >= a) return true;
            ++notEnoughPopups;
            return false;
        };
        Game::Network::NetworkClient::SetServerOverride("https://server.test");
        Builders::RegisterAll();
        // The builder runs when the scene is loaded further down, not at this point.
        Engine::Scenes::Register("TestManagers", [] {
            auto& logger = Engine::SceneObject::Create("LoggerManager").AddComponent<Logger::LoggerManager>();
            // Logging is switched on in full because tests search the log with LogContains.
            logger.logInfo = logger.logWarning = logger.logError = true;
            logger.logNetworkInfo = logger.logNetworkWarning = logger.logNetworkError = true;
            auto& data = Engine::SceneObject::Create("DataHolder").AddComponent<DataHolder>();
            data.gamesSO = GamesSO::Load();
            data.avatarsSO = Engine::Resources::Assets::Load<AvatarsSO>("catalogues/avatars.json");
            auto& network =
                Engine::SceneObject::Create("NetworkClient").AddComponent<Game::Network::NetworkClient>();
            network.infoPopup = Engine::Templates::Get("InfoPopup");
        });
        SaveManager::ResetForRestart();
        // The id and the token are in place before the managers load. Tests use "me" as the local
        // player's id in match packets.
        SaveManager::Set<std::string>("user_id", "me");
        Game::Network::Rest::ServiceHandler::SetAccessToken("token-me");
        Engine::Scenes::LoadAsync("TestManagers");
        engine.Step(2);
        // Loading the managers must have opened a socket by now. It stays unconnected until
        // Connect is called, and tests rely on a connected one.
        ASSERT_NE(engine.LastSocket(), nullptr);
        engine.LastSocket()->Connect();
        engine.Step(1);
    }

    void TearDown() override {
        Matches::CoinMirror::Reset();
        Matches::PlayerAvatarKeys::Reset();
        GameSelection::GameSelectionController::CURRENT_GAME = nullptr;
        GameSelection::GameSelectionController::CURRENT_CONFIG = nullptr;
    }

    static GamesSO& Catalogue() { return *DataHolder::Instance().gamesSO; }
    // Hands out the catalogue's own entry and not a copy, so a test that edits it changes what the
    // app sees, and pointers to it can be compared with CURRENT_GAME.
    static std::shared_ptr<GameInfo> Game(const std::string& serverId) {
        std::shared_ptr<GameInfo> info;
        Catalogue().GetGameInfoByServerId(serverId, info);
        return info;
    }

    // Chooses a game and mode as the lobby does, then opens the game's scene.
    void EnterGame(const std::string& serverId, int mode, bool friendly = false,
                   const std::string& join = "") {
        auto info = Game(serverId);
        ASSERT_TRUE(info);
        GameSelection::GameSelectionController::CURRENT_GAME = info;
        // at() throws on an index outside the modes; a negative one becomes a huge size_t and
        // throws as well.
        GameSelection::GameSelectionController::CURRENT_CONFIG =
            info->GameConfigs().at(static_cast<size_t>(mode));
        // The scene reads these values as it starts, so they must be written before the load. A
        // non-empty join leads to a join request, friendly to a friendly match, and neither to a
        // public search.
        SaveManager::Set<bool>("move_to_games_list", true);
        SaveManager::Set<std::string>("join_match_id", join);
        SaveManager::Set<bool>("is_friendly_match", friendly);
        Engine::Scenes::LoadAsync(info->SceneName());
        ASSERT_TRUE(engine.RunUntil([&] { return Engine::Scenes::Active().Name() == info->SceneName(); }, 5));
        engine.Step(1);
    }

    // Searches by base type, so it finds the manager of whichever game is open. The reference
    // belongs to the current scene; fetch it again after entering another one.
    static GameManagerBase& Manager() {
        auto* m = Engine::Scenes::FindFirst<GameManagerBase>();
        if (!m) throw std::runtime_error("no game manager in the scene");
        return *m;
    }

    static Engine::Json::Value Profile(const std::string& id, const std::string& name, bool vip = false) {
        return Engine::Json::Value{{"id", id},
                                   {"username", name},
                                   {"isVip", vip},
                                   {"xp", 100},
                                   {"userProfile", Engine::Json::Value::object()}};
    }
    // The packet names MENCH whichever game is open. Users go out in the given order with repeats
    // kept, because order and duplicates matter to the receiving manager.
    void EmitStart(const std::string& matchId, const std::vector<Engine::Json::Value>& users) {
        Engine::Json::Value list = Engine::Json::Value::array();
        for (const auto& u : users)
            list.push_back(u);
        engine.LastSocket()->Emit("match-started", {{"id", matchId},
                                                    {"game", {{"id", "g1"}, {"name", "MENCH"}}},
                                                    {"status", "IN_PROGRESS"},
                                                    {"users", list}});
        engine.Step(1);
    }
    void Emit(const std::string& event, const Engine::Json::Value& payload) {
        engine.LastSocket()->Emit(event, payload);
        engine.Step(1);
    }
    // Counts exact path matches since the start of the test. Changing scenes does not reset it, so
    // a test that plays twice sees both matches.
    int Count(Engine::Net::HttpMethod method, const std::string& path) {
        int n = 0;
        for (const auto& r : engine.Http().Requests())
            if (r.method == method && r.path == path) ++n;
        return n;
    }
    // Copies in the order of sending, so back() is the latest request.
    std::vector<Engine::Testing::RecordedRequest> Sent(Engine::Net::HttpMethod method,
                                                       const std::string& path) {
        std::vector<Engine::Testing::RecordedRequest> out;
        for (const auto& r : engine.Http().Requests())
            if (r.method == method && r.path == path) out.push_back(r);
        return out;
    }
    // A request without a body gives a JSON null instead of a parse error.
    static Engine::Json::Value BodyOf(const Engine::Testing::RecordedRequest& r) {
        return Engine::Json::Parse(r.body.value_or("null"));
    }
};
