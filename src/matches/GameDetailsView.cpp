/*
 * Fills the details panel of one game and the rows inside it. Open stores the game and controller,
 * starts the level request in the background and builds modes and tutorial at once. The
 * leaderboard is separate: RequestLeaderboard asks the controller for it, and LoadLeaderboard
 * builds the rows from data handed in. Localised titles are written again on a locale change
 * through a subscription that OnDestroy removes. GameStatView works apart from the panel but
 * follows the same subscription pattern.
 */
#include "matches/GameDetailsView.h"
#include "account/AvatarView.h"
#include "account/ExpLevelView.h"
#include "account/LevelText.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"
#include "matches/CoinMirror.h"
#include "matches/GameSelectionController.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/settings/GameSettingsService.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <cctype>
#include <set>

using Engine::L10n::Localization;
namespace GamesModels = Game::Network::Rest::Services::Games::Models;
using Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse;

namespace {
// Null entries in keep are harmless, since they match no child; a title that is not set can
// therefore be passed as it is.
void DestroyChildren(Engine::SceneObject& holder, const std::vector<const Engine::SceneObject*>& keep = {}) {
    for (const auto& child : holder.Children())
        if (!child->IsDead() && std::find(keep.begin(), keep.end(), child.get()) == keep.end())
            Engine::Destroy(*child);
}
void SetTextOf(const Engine::Ref<Engine::Ui::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}
// Gives null while there is no network client, so callers have to test the result before asking
// for a service.
std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    return Game::Network::NetworkClient::Instance().ServiceHandler();
}
} // namespace

// ---- mode row ----

void GameModeItemView::Setup(GameSelection::GameSelectionController& controller,
                             const std::shared_ptr<GameInfo>& info, const std::shared_ptr<GameConfig>& mode) {
    _controller = controller;
    if (!info || !mode) return;
    SetTextOf(gameName, info->GetLocalizedDisplayName());
    SetTextOf(modeDescription, mode->GetLocalizedDescription());
    // The cost belongs to the game and is the same in each of its rows, while the prize comes from
    // the mode.
    SetTextOf(costText, Matches::CoinMirror::GetCoinCostEmojied(info->Cost()));
    SetTextOf(prizeText, Matches::CoinMirror::GetCoinCostEmojied(mode->CoinPrize()));
    if (gameIcon) gameIcon->SetSprite(info->Icon());
    if (!startGame) return;
    // The listener outlives this call. It looks the lobby up again at the tap, while its shared
    // pointers keep the game and mode alive.
    Engine::Ref<GameSelection::GameSelectionController> lobby(controller);
    startGame->OnClick().AddListener(*this, [lobby, info, mode] {
        if (auto* c = lobby.Get()) c->StartGame(info, mode, false);
    });
    startGame->OnClick().AddListener(*this, [] { AudioManager::Click(); });
}

std::string GameModeItemView::StartButtonName(const GameConfig& mode) {
    std::string key = !mode.ConfigDefinitions().empty() && !mode.ConfigDefinitions().front().empty()
                          ? mode.ConfigDefinitions().front()
                      : !mode.description.empty() ? mode.description
                                                  : std::string("mode");
    for (char& c : key) {
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // outside ASCII. The key "2 PLAYER" becomes "2_PLAYER", and a letter of two UTF-8 bytes
        // becomes two underscores unless the C locale counts those bytes as letters.
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != '-') c = '_';
    }
    return "startGame_" + key;
}

// ---- leaderboard row ----

void LeaderboardItemView::Fill(
    const Game::Network::Rest::Services::UserProfile::Models::ProfileDetailsPacket& details,
    const std::string& username, int64_t xp, int32_t rank) {
    if (auto* view = avatar.Get()) view->Setup(details.Avatar, details.AvatarCover);
    if (usernameText) usernameText->SetPlainText(username);
    SetTextOf(expText, std::to_string(xp));
    SetTextOf(rankText, std::to_string(rank));
    if (auto* level = levelText.Get()) level->SetXP(xp);
}

void LeaderboardItemView::Setup(
    const Game::Network::Rest::Services::Authentication::Models::PlayerSchema& profile, int64_t xp,
    int32_t rank) {
    // Both overloads only pick the fields out of their own record type, so a change to the row's
    // look belongs in Fill.
    Fill(profile.Details, profile.Username, xp, rank);
}

void LeaderboardItemView::Setup(const GamesModels::GameLeaderboardResponse& entry, int32_t rank) {
    Fill(entry.User.UserProfile, entry.User.Username, entry.XP, rank);
}

// ---- details panel ----

void GameDetailsView::Open(GameSelection::GameSelectionController& controller,
                           std::shared_ptr<GameInfo> info) {
    _controller = controller;
    _info = std::move(info);
    // With no game the panel keeps its former content, and the later calls that need _info return
    // early.
    if (!_info) return;
    if (gameCoverImage) gameCoverImage->SetSprite(_info->Thumbnail());
    _localeSubscription = Localization::SelectedLocaleChanged().Add(
        *this, [this](const Engine::L10n::Locale&) { OnChangeLocale(); });
    // Runs as a flow because it may wait for two server answers; the modes and tutorial below do
    // not depend on it.
    Engine::StartFlow(*this, LoadLevelData());
    ClearModes();
    LoadGameModes(_info);
    LoadTutorial(_info);
    OnChangeLocale();
}

void GameDetailsView::OnDestroy() {
    // The listener captures this, so it must not stay registered once the view is destroyed.
    Localization::SelectedLocaleChanged().Remove(_localeSubscription);
}

void GameDetailsView::OnChangeLocale() {
    if (_info) SetTextOf(gameTitle, _info->GetLocalizedDisplayName());
}

void GameDetailsView::ClearModes() {
    if (modesHolder) DestroyChildren(*modesHolder);
}

void GameDetailsView::LoadGameModes(const std::shared_ptr<GameInfo>& info) {
    auto* controller = _controller.Get();
    if (!modesHolder || !gameModeItemTemplate || !info || !controller) return;
    std::set<std::string> names;
    size_t place = 0;
    for (const auto& mode : info->GameConfigs()) {
        // Counts null entries too, so the number is the mode's position in the game's own list.
        ++place;
        auto& row = Engine::Instantiate<GameModeItemView>(gameModeItemTemplate, modesHolder.Get());
        row.Setup(*controller, info, mode);
        if (!row.startGame || !mode) continue;
        // two modes of one tag keep apart by their places
        std::string name = GameModeItemView::StartButtonName(*mode);
        // insert reports false when the name is taken. Two modes tagged A at places 1 and 2 become
        // startGame_A and startGame_A_2.
        if (!names.insert(name).second) {
            name += "_" + std::to_string(place);
            names.insert(name);
        }
        row.startGame->GameObject().SetName(name);
    }
}

void GameDetailsView::LoadTutorial(const std::shared_ptr<GameInfo>& info) {
    if (!tutorialRect || !info) return;
    auto content = tutorialRect->Content();
    // The old tutorial goes before the check below, so a game without one does not show the text
    // of the game before it.
    if (content) DestroyChildren(content->GameObject());
    if (info->TutorialContent().empty() || !Engine::Templates::Has(info->TutorialContent())) {
        if (tutorialTabBtn) tutorialTabBtn->SetActive(false);
        return;
    }
    if (tutorialTabBtn) tutorialTabBtn->SetActive(true);
    if (!content) return;
    Engine::Instantiate(Engine::Templates::Get(info->TutorialContent()), &content->GameObject());
    // The layout is rebuilt first so that the scroll position is set on content that has already
    // been laid out.
    Engine::Ui::Layout::RebuildNow(*content);
    tutorialRect->SetVerticalNormalizedPosition(1);
}

Engine::Task<> GameDetailsView::LoadLevelData() {
    // Cleared up front: each early exit below then leaves an empty level rather than that of
    // another game.
    if (auto* view = level.Get()) view->Clear();
    auto handler = Handler();
    if (!handler || !_info) co_return;
    GameSettingsResponse settings;
    bool cached = false;
    // A stored copy that cannot be read counts as no copy, and the settings are fetched instead.
    try {
        cached = DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(settings);
    } catch (const std::exception&) {
        cached = false;
    }
    if (!cached) {
        auto settingsTask = handler->GameSettingsService().GetGameSettingsAsync();
        auto fetched = co_await settingsTask;
        if (!fetched.Success) co_return;
        settings = fetched.Data;
        // Stored as JSON text for later GetLoadedData calls, which spares them the request.
        if (DataHolder::HasInstance())
            DataHolder::Instance().AddLoadedData<GameSettingsResponse>(Engine::Json::ToText(settings));
    }
    auto statsTask = handler->GamesService().GetGameStats();
    auto stats = co_await statsTask;
    if (!stats.Success || !stats.Data) co_return;
    // Points into stats.Data, so it is valid only while stats lives and its list is unchanged.
    const GamesModels::GameStatsResponse* row = nullptr;
    int matches = 0;
    for (const auto& s : *stats.Data)
        if (s.Game.Name == _info->ServerId()) {
            row = &s;
            ++matches;
        }
    // The level is shown only for a single match. No row, or two rows with the same name, leaves
    // it cleared.
    if (matches == 1)
        if (auto* view = level.Get()) view->Set(settings.XPLevels, row->XP);
}

void GameDetailsView::RequestLeaderboard() {
    if (_isLeaderboardLoaded) return;
    auto* controller = _controller.Get();
    if (!controller || !_info) return;
    // Set before the request goes out, so reopening the tab while it loads does not ask again. The
    // exits above leave it false, so a call made before the panel has a game can be repeated.
    _isLeaderboardLoaded = true;
    controller->LoadLeaderboard(controller->GetGameIdByName(_info->ServerId()));
}

void GameDetailsView::ClearLeaderboard() {
    // The titles live among the rows and are reused by LoadLeaderboard, so they are spared here.
    if (leaderboardHolder)
        DestroyChildren(*leaderboardHolder, {playerRankTitle.Get(), topPlayersTitle.Get()});
}

void GameDetailsView::LoadLeaderboard(const GamesModels::PlayerRankResponse& player,
                                      const std::vector<GamesModels::GameLeaderboardResponse>& topPlayers) {
    if (!leaderboardHolder || !itemTemplate) return;
    // The order of steps makes the list: the player's title goes first, the own row is added, the
    // second title moves to the end, and the top rows follow it. With two top players that gives
    // title, own row, title, 1, 2.
    if (playerRankTitle) playerRankTitle->SetSiblingIndex(0);
    auto& own = Engine::Instantiate<LeaderboardItemView>(itemTemplate, leaderboardHolder.Get());
    Game::Network::Rest::Services::Authentication::Models::PlayerSchema record;
    // A failure to read the stored profile costs only the content of the own row; the top players
    // are still listed.
    try {
        if (DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(record))
            own.Setup(record, player.XP, player.Rank);
    } catch (const std::exception& e) {
        Logger::Log::Warning(std::string("GameDetailsView:: LoadLeaderboard:: ") + e.what());
    }
    // An index far beyond a real child count, used to put the title last.
    if (topPlayersTitle) topPlayersTitle->SetSiblingIndex(1 << 30);
    // Ranks come from the order of the list, starting at 1, so topPlayers has to arrive sorted.
    int32_t position = 1;
    for (const auto& entry : topPlayers)
        Engine::Instantiate<LeaderboardItemView>(itemTemplate, leaderboardHolder.Get())
            .Setup(entry, position++);
}

// ---- statistics row ----

void GameStatView::Setup(const GamesModels::GameStatsResponse& data,
                         const GameSettingsResponse& gameSetting) {
    _statPacket = data;
    // Without the reset, a row set up again for an unknown game would keep the name of the former
    // one.
    _gameInfo.reset();
    if (DataHolder::HasInstance() && DataHolder::Instance().gamesSO)
        DataHolder::Instance().gamesSO->GetGameInfoByServerId(data.Game.Name, _gameInfo);
    if (iconImage && _gameInfo) iconImage->SetSprite(_gameInfo->Icon());
    if (auto* view = expLevelView.Get()) view->Set(gameSetting.XPLevels, data.XP);
    OnChangeLocalization();
    // Setup can run more than once on a row; dropping the old subscription first keeps it at one
    // listener.
    Localization::SelectedLocaleChanged().Remove(_localeSubscription);
    _localeSubscription = Localization::SelectedLocaleChanged().Add(
        *this, [this](const Engine::L10n::Locale&) { OnChangeLocalization(); });
}

void GameStatView::OnChangeLocalization() {
    // The win count waits for the game info as well, so an unknown game gets neither text.
    if (!_gameInfo) return;
    SetTextOf(gameNameText, _gameInfo->GetLocalizedDisplayName());
    SetTextOf(totalWinsText, Localization::GetString("Profile_UI", "WIN_COUNT", _statPacket.TotalWins));
}

void GameStatView::OnDestroy() {
    Localization::SelectedLocaleChanged().Remove(_localeSubscription);
}
