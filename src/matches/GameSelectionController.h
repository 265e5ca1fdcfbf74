#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "matches/GamesModels.h"
#include "matches/GamesSO.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Ui {
class Image;
class Text;
class Button;
} // namespace Engine::Ui

class GameDetailsView;
class TabManager;

namespace GameSelection {

// A game's button in the lobby.
class SelectGameBtn : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Image> thumbnailImage;
    Engine::Ref<Engine::Ui::Text> gameNameText;

    void Init(std::shared_ptr<GameInfo> gameInfo, std::function<void(std::shared_ptr<GameInfo>)> onSelect);
    const std::shared_ptr<GameInfo>& GetGameInfo() const { return _gameInfo; }
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetName();
    Engine::Ref<Engine::Ui::Button> _btn;
    std::shared_ptr<GameInfo> _gameInfo;
    Engine::Subscription _localeSubscription;
};

// Puts the buttons in catalogue order among their siblings, whatever order the games came in; buttons of
// games the catalogue does not hold go last.
void OrderByCatalogue(const std::vector<Engine::Ref<SelectGameBtn>>& buttons);

namespace View {

class GameSelectionView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> gamesHolder;
    Engine::Template selectGameBtnTemplate;
    Engine::Ref<Engine::SceneObject> loading;

    void Awake() override { DeleteAllInstances(); }
    void ShowLoading();
    void LoadGames(const std::vector<std::shared_ptr<GameInfo>>& gameInfos,
                   const std::function<void(std::shared_ptr<GameInfo>)>& onSelectGame);
    void DeleteAllInstances();
    const std::vector<Engine::Ref<SelectGameBtn>>& Instances() const { return _instances; }

private:
    std::vector<Engine::Ref<SelectGameBtn>> _instances;
};

} // namespace View

// The games tab of the menu: lists the games, opens their details and enters matches.
class GameSelectionController : public Engine::Behaviour {
public:
    // The game and mode of the last started or joined match; never cleared.
    static inline std::shared_ptr<GameInfo> CURRENT_GAME;
    static inline std::shared_ptr<GameConfig> CURRENT_CONFIG;

    Engine::Template gameDetailsViewTemplate;
    // The menu's tab bar; the games tab is index 2.
    Engine::Ref<TabManager> mainMenuTabManager;

    void Awake() override;
    void Start() override;

    void LoadGames();
    void LoadGames(std::function<void(const std::vector<std::shared_ptr<GameInfo>>&)> onLoadGames);
    void OpenDetails(const std::shared_ptr<GameInfo>& info);
    void LoadLeaderboard(const std::optional<std::string>& gameId);
    std::optional<std::string> GetGameIdByName(const std::string& name) const;
    void StartGame(const std::shared_ptr<GameInfo>& info, const std::shared_ptr<GameConfig>& config,
                   bool isFriendlyMatch);
    void JoinGame(const std::string& matchId, const std::shared_ptr<GameInfo>& info,
                  const std::shared_ptr<GameConfig>& config);

    const std::vector<std::shared_ptr<GameInfo>>& LoadedGamesInfo() const { return _loadedGamesInfo; }
    GameDetailsView* DetailsView() const;
    bool IsPending() const { return _isPending; }

private:
    using GamesList = std::vector<Game::Network::Rest::Services::Games::Models::GamesResponse>;
    Engine::Routine OpenRoutine();
    Engine::Routine
    LoadGamesRoutine(std::function<void(const std::vector<std::shared_ptr<GameInfo>>&)> onLoadGames);
    Engine::Task<> LoadLeaderboardAsync(std::optional<std::string> gameId);
    // Tests the coins and stores the choice; false when the coins do not reach the cost.
    bool Enter(const std::shared_ptr<GameInfo>& info, const std::shared_ptr<GameConfig>& config);

    Engine::Ref<View::GameSelectionView> _view;
    Engine::Ref<GameDetailsView> _detailsViewInstance;
    GamesList _loadedGames;
    std::vector<std::shared_ptr<GameInfo>> _loadedGamesInfo;
    bool _isPending = false;
    bool _isLoaded = false;
};

} // namespace GameSelection
