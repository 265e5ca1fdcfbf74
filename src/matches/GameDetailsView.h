/*
 * Declares the behaviours that turn game, mode, statistics and leaderboard data into filled
 * widgets. GameDetailsView makes the mode and leaderboard rows from its two templates, each kind
 * under its own holder, while GameStatView is set up on its own. The public references are not
 * assigned by this code and are tested before use, so a widget left out only drops its part of the
 * display. Both views that follow the locale hold a subscription for as long as they live.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "matches/GamesModels.h"
#include "matches/GamesSO.h"
#include "network/settings/Models.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Ui {
class Text;
class Image;
class Button;
class ScrollRect;
} // namespace Engine::Ui
namespace GameSelection {
class GameSelectionController;
}
class AvatarView;
class ExpLevelView;
class LevelText;

// One mode row of the details panel.
class GameModeItemView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> gameName, modeDescription, costText, prizeText;
    Engine::Ref<Engine::Ui::Image> gameIcon;
    Engine::Ref<Engine::Ui::Button> startGame;

    void Setup(GameSelection::GameSelectionController& controller, const std::shared_ptr<GameInfo>& info,
               const std::shared_ptr<GameConfig>& mode);

    // The object name of a mode's start button, so that each row's button can be named on its own:
    // "startGame_" and the mode's first tag, else its description key, else "mode"; characters other than
    // letters, digits, "_" and "-" become "_".
    static std::string StartButtonName(const GameConfig& mode);

private:
    Engine::Ref<GameSelection::GameSelectionController> _controller;
};

// One leaderboard row.
class LeaderboardItemView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> rankText;
    Engine::Ref<AvatarView> avatar;
    Engine::Ref<Engine::Ui::Text> usernameText, expText;
    Engine::Ref<LevelText> levelText;

    void Setup(const Game::Network::Rest::Services::Authentication::Models::PlayerSchema& profile, int64_t xp,
               int32_t rank);
    void Setup(const Game::Network::Rest::Services::Games::Models::GameLeaderboardResponse& entry,
               int32_t rank);

private:
    // Common end of both Setup overloads, which differ only in where the player's details come
    // from.
    void Fill(const Game::Network::Rest::Services::UserProfile::Models::ProfileDetailsPacket& details,
              const std::string& username, int64_t xp, int32_t rank);
};

// A game's details: cover, name, the player's level in it, its modes, its tutorial and its leaderboard.
class GameDetailsView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> gameTitle;
    Engine::Ref<Engine::Ui::Image> gameCoverImage;
    Engine::Ref<ExpLevelView> level;
    Engine::Ref<Engine::SceneObject> modesHolder;
    // Has to carry a GameModeItemView, the type LoadGameModes asks for; without it no mode rows
    // are made.
    Engine::Template gameModeItemTemplate;
    // Parent of the rows and of the two titles, whose places among the children divide the list.
    Engine::Ref<Engine::SceneObject> leaderboardHolder;
    // Has to carry a LeaderboardItemView; the player's own row and the top rows both use it.
    Engine::Template itemTemplate;
    Engine::Ref<Engine::SceneObject> playerRankTitle, topPlayersTitle;
    Engine::Ref<Engine::Ui::ScrollRect> tutorialRect;
    // Hidden when the game names no tutorial or its template is not registered.
    Engine::Ref<Engine::SceneObject> tutorialTabBtn;

    // Comes before the other calls: mode rows and leaderboard requests do nothing without the
    // controller and game stored here.
    void Open(GameSelection::GameSelectionController& controller, std::shared_ptr<GameInfo> info);
    void OnChangeLocale();
    void ClearModes();
    void LoadGameModes(const std::shared_ptr<GameInfo>& info);
    void LoadTutorial(const std::shared_ptr<GameInfo>& info);
    void RequestLeaderboard();
    void ClearLeaderboard();
    // Adds rows without removing old ones, so call ClearLeaderboard first when replacing a list.
    void LoadLeaderboard(
        const Game::Network::Rest::Services::Games::Models::PlayerRankResponse& player,
        const std::vector<Game::Network::Rest::Services::Games::Models::GameLeaderboardResponse>& topPlayers);
    void OnDestroy() override;
    const std::shared_ptr<GameInfo>& Info() const { return _info; }

private:
    Engine::Task<> LoadLevelData();
    // Guards the request, not the rows: ClearLeaderboard leaves it set.
    bool _isLeaderboardLoaded = false;
    std::shared_ptr<GameInfo> _info;
    Engine::Ref<GameSelection::GameSelectionController> _controller;
    Engine::Subscription _localeSubscription;
};

// One game's statistics row of a profile.
class GameStatView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Image> iconImage;
    Engine::Ref<Engine::Ui::Text> gameNameText, totalWinsText;
    Engine::Ref<ExpLevelView> expLevelView;

    void Setup(const Game::Network::Rest::Services::Games::Models::GameStatsResponse& data,
               const Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse& gameSetting);
    void OnChangeLocalization();
    void OnDestroy() override;

private:
    // Null when the server's game name is not found in the game list; the icon and texts are then
    // left as they are.
    std::shared_ptr<GameInfo> _gameInfo;
    // A copy, because a locale change writes the win count again long after Setup has returned.
    Game::Network::Rest::Services::Games::Models::GameStatsResponse _statPacket;
    Engine::Subscription _localeSubscription;
};
