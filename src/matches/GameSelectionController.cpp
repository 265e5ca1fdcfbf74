/*
 * Fills the games tab from the server's list and leads the player from a game's button to a match
 * scene. The load routine fetches the games, waits for the socket, copies server values into the
 * shared catalogue entries and hands the visible ones to the view, which builds a button for each.
 * A click on a button comes back to the controller, which opens the details view. Starting and
 * joining both pass through Enter, which records the chosen game and mode before anything is saved
 * or a scene is loaded.
 */
#include "matches/GameSelectionController.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"
#include "foundation/SaveManager.h"
#include "foundation/SceneLoader.h"
#include "foundation/TabManager.h"
#include "matches/CoinMirror.h"
#include "matches/GameDetailsView.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

#include <algorithm>

namespace GameSelection {

using Engine::L10n::Localization;
using Game::Network::NetworkClient;

namespace {
// Null when there is no DataHolder instance, so callers test the result before using it.
std::shared_ptr<GamesSO> Catalogue() {
    return DataHolder::HasInstance() ? DataHolder::Instance().gamesSO : nullptr;
}
// Falls back to a plain asynchronous scene load when no SceneLoader exists.
void LoadGameScene(const GameInfo& info) {
    if (SceneLoader::HasInstance())
        SceneLoader::Instance().LoadScene(info.SceneName(), true, std::nullopt, true);
    else
        Engine::Scenes::LoadAsync(info.SceneName());
}
} // namespace

// ---- game button ----

void SelectGameBtn::Init(std::shared_ptr<GameInfo> gameInfo,
                         std::function<void(std::shared_ptr<GameInfo>)> onSelect) {
    _btn = GetComponent<Engine::Ui::Button>();
    _gameInfo = std::move(gameInfo);
    // Image and name are set before the button test, so an object without a Button component still
    // shows its game.
    if (thumbnailImage && _gameInfo) {
        thumbnailImage->SetSprite(_gameInfo->Banner());
        thumbnailImage->SetColor(Engine::Color::White());
    }
    SetName();
    if (!_btn) return;
    _btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
    if (onSelect) {
        // The listener holds a Ref instead of a raw pointer and resolves it at click time; the
        // game passed on is the one the button holds then.
        Engine::Ref<SelectGameBtn> self(*this);
        _btn->OnClick().AddListener(*this, [self, onSelect] {
            if (auto* b = self.Get()) onSelect(b->_gameInfo);
        });
    }
}

void SelectGameBtn::SetName() {
    if (gameNameText && _gameInfo) gameNameText->SetText(_gameInfo->GetLocalizedDisplayName());
}

// Paired with OnDisable: the subscription lives only while the button is enabled, and the name is
// looked up again at each locale change.
void SelectGameBtn::OnEnable() {
    _localeSubscription =
        Localization::SelectedLocaleChanged().Add(*this, [this](const Engine::L10n::Locale&) { SetName(); });
}

void SelectGameBtn::OnDisable() {
    Localization::SelectedLocaleChanged().Remove(_localeSubscription);
}

void OrderByCatalogue(const std::vector<Engine::Ref<SelectGameBtn>>& buttons) {
    auto catalogue = Catalogue();
    if (!catalogue) return;
    const auto& all = catalogue->AvailableGames();
    // Matches by pointer, not by name, so a button must hold the catalogue's own object. A game
    // that is not found gets the catalogue's size, one past the last valid index.
    auto indexOf = [&](SelectGameBtn* b) {
        auto it = std::find(all.begin(), all.end(), b->GetGameInfo());
        return static_cast<size_t>(it - all.begin());
    };
    std::vector<SelectGameBtn*> ordered;
    for (const auto& ref : buttons)
        if (auto* b = ref.Get()) ordered.push_back(b);
    // A stable sort keeps the incoming order among buttons with equal indexes. With a catalogue of
    // A, B, C and buttons C, X, A, the indexes are 2, 3, 0 and the result is A, C, X.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](SelectGameBtn* a, SelectGameBtn* b) { return indexOf(a) < indexOf(b); });
    for (size_t i = 0; i < ordered.size(); ++i)
        ordered[i]->GameObject().SetSiblingIndex(static_cast<int>(i));
}

// ---- view ----

namespace View {

// Old buttons go first, so the loading sign does not share the holder with a stale list.
void GameSelectionView::ShowLoading() {
    DeleteAllInstances();
    if (loading) loading->SetActive(true);
}

void GameSelectionView::LoadGames(const std::vector<std::shared_ptr<GameInfo>>& gameInfos,
                                  const std::function<void(std::shared_ptr<GameInfo>)>& onSelectGame) {
    // Done before the holder and template are tested, so the loading sign goes away even when no
    // button can be built.
    if (loading) loading->SetActive(false);
    DeleteAllInstances();
    if (!gamesHolder || !selectGameBtnTemplate) return;
    for (const auto& info : gameInfos) {
        auto& btn = Engine::Instantiate<SelectGameBtn>(selectGameBtnTemplate, gamesHolder.Get());
        btn.Init(info, onSelectGame);
        _instances.emplace_back(btn);
    }
    // Runs after the loop because the sibling positions depend on the full set of buttons.
    OrderByCatalogue(_instances);
}

// Destroys every living child of the holder, not just those in _instances, so objects placed there
// in the scene go as well. Children already dead are skipped.
void GameSelectionView::DeleteAllInstances() {
    if (gamesHolder)
        for (const auto& child : gamesHolder->Children())
            if (!child->IsDead()) Engine::Destroy(*child);
    _instances.clear();
}

} // namespace View

// ---- controller ----

void GameSelectionController::Awake() {
    _view = GetComponent<View::GameSelectionView>();
}

void GameSelectionController::Start() {
    StartRoutine(OpenRoutine());
}

Engine::Routine GameSelectionController::OpenRoutine() {
    co_await Engine::WaitEndOfFrame{};
    // StartGame and JoinGame set this flag before leaving, so the menu reopens on the games tab.
    // It is cleared after one use, even when there is no tab manager.
    if (SaveManager::Get<bool>("move_to_games_list")) {
        if (auto* tabs = mainMenuTabManager.Get()) tabs->SelectTab(2, true, false);
        SaveManager::Set<bool>("move_to_games_list", false);
    }
}

void GameSelectionController::LoadGames() {
    StartRoutine(LoadGamesRoutine(nullptr));
}

void GameSelectionController::LoadGames(
    std::function<void(const std::vector<std::shared_ptr<GameInfo>>&)> onLoadGames) {
    // An empty list counts as not loaded: the flag is reset so the routine runs again. Otherwise
    // the callback gets the stored list at once, without a request.
    if (_loadedGamesInfo.empty()) {
        _isLoaded = false;
        StartRoutine(LoadGamesRoutine(std::move(onLoadGames)));
    } else if (onLoadGames) {
        onLoadGames(_loadedGamesInfo);
    }
}

Engine::Routine GameSelectionController::LoadGamesRoutine(
    std::function<void(const std::vector<std::shared_ptr<GameInfo>>&)> onLoadGames) {
    if (_isLoaded) co_return;
    // Set before the first wait, so a plain LoadGames() call made during or after a load ends at
    // the test above.
    _isLoaded = true;
    if (auto* view = _view.Get()) view->ShowLoading();
    auto handler = NetworkClient::HasInstance() ? NetworkClient::Instance().ServiceHandler() : nullptr;
    if (!handler) co_return;
    auto task = handler->GamesService().GetGames();
    while (!task.IsCompleted())
        co_await Engine::NextFrame{};
    // Tested before Result() is read, so a failed request ends in a log line here.
    if (task.IsFaulted()) {
        Logger::Log::Error("GameSelectionController:: LoadGames:: the games list could not be read");
        co_return;
    }
    auto result = task.Result();
    if (!result.Success || !result.Data) co_return;
    // The list is held back until the socket is connected, with no time limit. The handler is
    // fetched anew each frame, so one created or replaced meanwhile is picked up.
    while (true) {
        auto socket = NetworkClient::HasInstance() ? NetworkClient::Instance().SocketHandler() : nullptr;
        if (socket && socket->IsConnected()) break;
        co_await Engine::NextFrame{};
    }
    _loadedGames = *result.Data;
    std::vector<std::shared_ptr<GameInfo>> shown;
    auto catalogue = Catalogue();
    if (catalogue)
        for (const auto& game : _loadedGames) {
            std::shared_ptr<GameInfo> info;
            // Server games without exactly one catalogue entry are left out.
            if (!catalogue->GetGameInfoByServerId(game.Name, info)) continue;
            // info is the catalogue's own object, so cost, availability and prizes set here are
            // seen by everyone who shares it.
            info->SetCost(game.Cost);
            info->SetIsAvailable(game.IsAvailable);
            const auto modes = info->GameConfigs();
            for (const auto& mode : modes) {
                const auto* reward = game.GetRewardByPlayerCount(mode->PlayerCount());
                // A mode without a matching reward gets 0, which also overwrites a prize from an
                // earlier load. With rewards for 2 and 4 players, a 3-player mode gets 0.
                mode->SetCoinPrize(reward ? reward->WinnerCoinReward : 0);
            }
            // A preview game is listed even when unavailable or without modes; another game needs
            // both availability and at least one active mode.
            if ((game.IsAvailable && !modes.empty()) || info->OnlyPreview()) shown.push_back(info);
        }
    _loadedGamesInfo = shown;
    if (onLoadGames) onLoadGames(_loadedGamesInfo);
    if (auto* view = _view.Get()) {
        Engine::Ref<GameSelectionController> self(*this);
        view->LoadGames(_loadedGamesInfo, [self](std::shared_ptr<GameInfo> info) {
            if (auto* c = self.Get()) c->OpenDetails(info);
        });
    }
}

void GameSelectionController::OpenDetails(const std::shared_ptr<GameInfo>& info) {
    // Preview games have a button in the list, but clicking it opens nothing.
    if (!info || info->OnlyPreview() || !gameDetailsViewTemplate) return;
    auto& details = Engine::Instantiate<GameDetailsView>(gameDetailsViewTemplate);
    // Stored before Open, so DetailsView and LoadLeaderboard already reach the new view while it
    // opens.
    _detailsViewInstance = details;
    details.Open(*this, info);
}

// Searches the server's list, not the filtered one, so games that are not shown are found too.
// Before a load has finished the list is empty and the result is nullopt.
std::optional<std::string> GameSelectionController::GetGameIdByName(const std::string& name) const {
    for (const auto& g : _loadedGames)
        if (g.Name == name) return g.Id;
    Logger::Log::Error("GameSelectionController:: GetGameIdByName:: game with name " + name + " not found!");
    return std::nullopt;
}

void GameSelectionController::LoadLeaderboard(const std::optional<std::string>& gameId) {
    Engine::StartFlow(*this, LoadLeaderboardAsync(gameId));
}

// Takes the id by value because the coroutine reads it again after a wait, when the caller's
// string may be gone. Old rows are cleared first, so they do not stay when a later step ends
// early.
Engine::Task<> GameSelectionController::LoadLeaderboardAsync(std::optional<std::string> gameId) {
    if (auto* details = _detailsViewInstance.Get()) details->ClearLeaderboard();
    // A game the list does not carry has no leaderboard to ask for.
    if (!gameId) co_return;
    auto handler = NetworkClient::HasInstance() ? NetworkClient::Instance().ServiceHandler() : nullptr;
    if (!handler) co_return;
    auto boardTask = handler->GamesService().GetLeaderboard(*gameId);
    auto board = co_await boardTask;
    auto rankTask = handler->GamesService().GetPlayerRank(*gameId);
    auto rank = co_await rankTask;
    // Both answers must succeed; otherwise the board stays cleared.
    if (!board.Success || !rank.Success) co_return;
    // Resolved again after the waits, since the view may have closed meanwhile. A successful
    // answer without rows is passed as an empty list.
    if (auto* details = _detailsViewInstance.Get())
        details->LoadLeaderboard(
            rank.Data,
            board.Data.value_or(
                std::vector<Game::Network::Rest::Services::Games::Models::GameLeaderboardResponse>{}));
}

// The shared gate of StartGame and JoinGame. After a success _isPending stays set, so a second
// click cannot enter another match while the scene loads.
bool GameSelectionController::Enter(const std::shared_ptr<GameInfo>& info,
                                    const std::shared_ptr<GameConfig>& config) {
    if (_isPending || !info || !config) return false;
    _isPending = true;
    if (!Matches::CoinMirror::HasEnoughCoins(info->Cost())) {
        // Released on refusal, so the player can try again with a cheaper game or more coins.
        _isPending = false;
        return false;
    }
    CURRENT_GAME = info;
    CURRENT_CONFIG = config;
    return true;
}

void GameSelectionController::StartGame(const std::shared_ptr<GameInfo>& info,
                                        const std::shared_ptr<GameConfig>& config, bool isFriendlyMatch) {
    if (!Enter(info, config)) return;
    // Saved only after Enter succeeds, so a refused start leaves the stored values as they were.
    SaveManager::Set<bool>("move_to_games_list", true);
    SaveManager::Set<std::string>("join_match_id", "");
    SaveManager::Set<bool>("is_friendly_match", isFriendlyMatch);
    LoadGameScene(*info);
}

void GameSelectionController::JoinGame(const std::string& matchId, const std::shared_ptr<GameInfo>& info,
                                       const std::shared_ptr<GameConfig>& config) {
    if (!Enter(info, config)) return;
    SaveManager::Set<bool>("move_to_games_list", true);
    // Match id and server id share one value, joined by a comma: "m1" and "DOT_LINE" give
    // "m1,DOT_LINE".
    SaveManager::Set<std::string>("join_match_id", matchId + "," + info->ServerId());
    LoadGameScene(*info);
}

} // namespace GameSelection

GameDetailsView* GameSelection::GameSelectionController::DetailsView() const {
    return _detailsViewInstance.Get();
}
