/*
 * Wraps the match framework's callbacks, letting the base handle each one first and then updating
 * the turn timer, player panels, bots and results to fit. The rules given at construction choose
 * between the variants. Awake settles the player count and creates the timer, and the later steps
 * rely on both.
 */
#include "games/shared/OnlineGameManager.h"
#include "matches/CoinMirror.h"
#include "matches/GameManagerBaseView.h"
#include "matches/GameRestClient.h"
#include "matches/GameSelectionController.h"
#include "matches/ResultsViews.h"
#include "network/NetworkClient.h"

#include <algorithm>

namespace Games::Shared {

using GameSelection::GameSelectionController;

void OnlineGameManager::AwakeMethod() {
    GameManagerBase::AwakeMethod();
    const auto& config = GameSelectionController::CURRENT_CONFIG;
    // The two-player definition is tested first, so a config that has both modes counts as 2; one
    // with neither does too.
    if (_rules.alwaysTwoPlayers || !config)
        _playerCount = 2;
    else
        _playerCount = config->HasDefinition("2PLAYER_CASUAL")   ? 2
                       : config->HasDefinition("4PLAYER_CASUAL") ? 4
                                                                 : 2;
    if (_rules.hasTimer)
        _timer = std::make_unique<MatchTimer>(
            *this, timePerTurn,
            [this](float current, float total) {
                // The panel is looked up on every tick, so the fill follows whoever has the turn
                // at that moment.
                if (auto* panel = PanelOf(UserTurnId())) panel->SetTimerFill(current, total);
            },
            [this] { EndTurnTime(); });
}

void OnlineGameManager::OnDestroyMethod() {
    GameManagerBase::OnDestroyMethod();
    if (_timer) _timer->StopTimer();
}

void OnlineGameManager::StartMethod() {
    GameManagerBase::StartMethod();
    if (_rules.hasBots) ScheduleStartWithBot();
}

void OnlineGameManager::StartWithBot() {
    const auto& config = GameSelectionController::CURRENT_CONFIG;
    // The local player takes one seat: a config for 4 players adds 3 bots, and without a config a
    // count of 2 adds 1. The ids go in before the base start, and each id in the list then gets
    // its own component.
    AddBotIds(config ? config->PlayerCount() - 1 : _playerCount - 1);
    GameManagerBase::StartWithBot();
    for (const auto& id : botsIds)
        GameObject().AddComponent<BotPlayer>().botId = id;
}

void OnlineGameManager::OnTurnChanged(const UserTurnPacket& packet) {
    GameManagerBase::OnTurnChanged(packet);
    for (const auto& ref : playerInfoViews)
        if (auto* panel = ref.Get()) {
            if (panel->UserId() == packet.UserId)
                panel->ActiveTurn();
            else {
                panel->DeactiveTurn();
                panel->EmptyTimer();
            }
        }
    // Tested after the base has handled the packet, so a turn change before the start or after the
    // end leaves the timer alone.
    if (_timer && IsMatchStarted() && !IsMatchOver()) _timer->RestartTimer();
}

void OnlineGameManager::OnMatchStartAsync(const MatchStartPacket& packet) {
    const bool wasStarted = IsMatchStarted();
    GameManagerBase::OnMatchStartAsync(packet);
    // Goes on only when this packet took the match from not started to started; a repeated start
    // packet does not refill the panels.
    if (wasStarted || !IsMatchStarted()) return;
    CancelScheduledCall("StartWithBot");
    FillPanels();
}

void OnlineGameManager::FillPanels() {
    std::vector<UserRef> seats;
    if (_localPlayer) seats.push_back(_localPlayer);
    for (const auto& o : _opponentPlayers)
        seats.push_back(o);
    for (size_t i = 0; i < playerInfoViews.size(); ++i) {
        auto* panel = playerInfoViews[i].Get();
        if (!panel) continue;
        // With a local player the opponents' colours are shifted by one: panel 2 shows opponent 1.
        // Without one, panel 0 shows opponent 0. Panels beyond the seated players are set to
        // waiting.
        if (i < seats.size())
            panel->Setup(seats[i]->Info,
                         i == 0 && _localPlayer
                             ? GetLocalPlayerColor()
                             : GetOpponentPlayerColor(static_cast<int>(_localPlayer ? i - 1 : i)));
        else
            panel->SetAsWaiting();
    }
}

InGamePlayerInfoView* OnlineGameManager::PanelOf(const std::string& userId) const {
    // An empty id matches nothing, so it cannot pick a panel whose own id is empty.
    for (const auto& ref : playerInfoViews)
        if (auto* panel = ref.Get(); panel && !userId.empty() && panel->UserId() == userId) return panel;
    return nullptr;
}

bool OnlineGameManager::EndGame(bool force) {
    // When the base declines to end the match, nothing is reported.
    if (!GameManagerBase::EndGame(force)) return false;
    // The user count is compared with 1 and the opponent list with 0, because the two rules count
    // different lists.
    const bool opponentsRemain = _rules.countsUsers ? _users.size() > 1 : !_opponentPlayers.empty();
    auto* client = RestClient();
    const int rows = _rules.alwaysTwoPlayers ? 2 : _playerCount;
    // With a client the end goes through its report. Without one, the match ends locally only if
    // no opponents remain, using a result built for the local player alone.
    if (client)
        ReportEnd(*client, opponentsRemain, rows);
    else if (!opponentsRemain)
        OnMatchEnd(GetOnlyMeMatchEnd(rows));
    return true;
}

void OnlineGameManager::OnMatchEnd(const MatchEndPacket& packet) {
    GameManagerBase::OnMatchEnd(packet);
    bool four = false;
    switch (_rules.resultsPanel) {
    case ResultsPanel::TwoPlayer:
        four = false;
        break;
    case ResultsPanel::ByMode:
        four = _playerCount != 2;
        break;
    case ResultsPanel::ByRows: {
        const size_t rows = packet.Players.size();
        // The packet outranks the mode here: 3 rows open the four-player panel even in a
        // two-player mode, while 1 row or 5 fall back to the mode.
        four = rows == 2 ? false : (rows == 3 || rows == 4) ? true : _playerCount != 2;
        break;
    }
    }
    // The choice is final: if the chosen panel is not assigned, the other is not opened in its
    // place.
    if (four) {
        if (auto* panel = fourPlayerResultsView.Get()) {
            panel->GameObject().SetActive(true);
            panel->Setup(packet, *this);
        }
    } else if (auto* panel = twoPlayerResultsView.Get()) {
        panel->GameObject().SetActive(true);
        panel->Setup(packet, *this);
    }
    if (_timer) _timer->StopTimer();
    auto row = std::find_if(packet.Players.begin(), packet.Players.end(),
                            [](const MatchEndPacket::PlayerResult& r) { return r.IsMe(); });
    // Only the local player's row changes the mirrored coins; a packet without one leaves them as
    // they are.
    if (row != packet.Players.end()) Matches::CoinMirror::IncreaseCoins(row->Coins);
}

} // namespace Games::Shared
