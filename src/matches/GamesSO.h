#pragma once
#include "engine/json/Model.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One mode of a game.
class GameConfig {
public:
    std::string description; // entry of the table "GamesList"
    std::vector<std::string> configDefinitions;
    bool isActive = true;
    int32_t playerCount = 0;
    bool canStartWithBot = false;

    const std::vector<std::string>& ConfigDefinitions() const { return configDefinitions; }
    bool IsActive() const { return isActive; }
    int32_t PlayerCount() const { return playerCount; }
    bool CanStartWithBot() const { return canStartWithBot; }
    bool HasDefinition(const std::string& tag) const;
    int32_t CoinPrize() const { return _coinPrize; }
    void SetCoinPrize(int32_t prize) { _coinPrize = prize; }
    std::string GetLocalizedDescription() const;

private:
    int32_t _coinPrize = 0;
};

// One game the client knows. Pictures are sprite names; the tutorial page is a template name (empty: none).
class GameInfo {
public:
    std::string title;
    std::string serverId;
    std::string sceneName;
    std::string displayName; // entry of the table "GamesList"
    std::string thumbnail;
    std::string banner;
    std::string icon;
    std::string tutorialContent;
    bool onlyPreview = false;
    std::vector<std::shared_ptr<GameConfig>> gameConfigs;

    const std::string& Title() const { return title; }
    const std::string& ServerId() const { return serverId; }
    const std::string& DisplayName() const { return displayName; }
    const std::string& SceneName() const { return sceneName; }
    const std::string& Thumbnail() const { return thumbnail; }
    const std::string& Banner() const { return banner; }
    const std::string& Icon() const { return icon; }
    const std::string& TutorialContent() const { return tutorialContent; }
    bool OnlyPreview() const { return onlyPreview; }
    int32_t Cost() const { return _cost; }
    void SetCost(int32_t cost) { _cost = cost; }
    bool IsAvailable() const { return _isAvailable; }
    void SetIsAvailable(bool available) { _isAvailable = available; }

    // The active modes, in catalogue order (a new list).
    std::vector<std::shared_ptr<GameConfig>> GameConfigs() const;
    std::string GetLocalizedDisplayName() const;
    std::string ToString() const;

private:
    int32_t _cost = 0;
    bool _isAvailable = false;
};

// The bot-names text: {"names": [...]}.
struct FakeUsernamesModel {
    std::vector<std::string> Names;
    ENGINE_JSON_FIELDS(Engine::Json::Field("names", &FakeUsernamesModel::Names))
};

// The games catalogue: every game the client knows, in display order, and the bots' names.
class GamesSO {
public:
    std::vector<std::shared_ptr<GameInfo>> availableGames;
    std::string botsNames; // the text of the bot-names asset

    const std::vector<std::shared_ptr<GameInfo>>& AvailableGames() const { return availableGames; }
    const std::string& BotNamesJson() const { return botsNames; }
    // The single entry with that server id (exact comparison); false when none or more than one has it.
    bool GetGameInfoByServerId(const std::string& serverId, std::shared_ptr<GameInfo>& info) const;
    std::shared_ptr<GameInfo> GetGameInfoByTitle(const std::string& title) const;

    // Reads the catalogue from an asset file and the bot names from the text asset it names. Throws
    // AssetError for a catalogue that breaks its rules (duplicate ids or titles, a mode whose player count
    // does not fit its tags).
    static std::shared_ptr<GamesSO> Load(const std::string& path = "games/GamesSO.json");
    // Checks the rules above; the message names the first broken one.
    static void Validate(const GamesSO& catalogue);
};
