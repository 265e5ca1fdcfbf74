/*
 * Shows a Ludo match on screen by turning seat numbers, scores and match packets into calls on
 * panels, counters and timers. Init must come first: it stores the controller and fills the
 * seat-indexed panel list that the panel, turn and timer methods read. Seat calls go through
 * lookups that give null for a seat outside 0 to 3, and the callers then skip that widget. The
 * controller is read back for the user on turn and, at the end of the match, for the seat colours.
 */
#include "games/ludo/GameManagerView.h"
#include "foundation/AudioManager.h"
#include "foundation/SaveManager.h"
#include "games/ludo/GameManager.h"
#include "games/shared/TurnWidgets.h"
#include "matches/ResultsViews.h"

namespace Games::Ludo::Views {

void GameManagerView::Init(GameManager& controller) {
    _controller = Engine::Ref<GameManager>(controller);
    // The order is the seat number: index 0 is blue, 1 green, 2 red, 3 yellow, so PlayerInfo(2)
    // gives the red panel. The list must be filled before HideAllPlayerInfos, which walks it.
    _playerInfos = {bluePlayerInfo, greenPlayerInfo, redPlayerInfo, yellowPlayerInfo};
    HideAllPlayerInfos();
    // Writes "0" and also hides each counter, because SetBoardScore shows a counter for scores
    // above zero.
    for (int seat = 0; seat < 4; ++seat)
        SetBoardScore(seat, 0);
    if (auto* btn = exitGameBtn.Get()) {
        // The controller is fetched and checked at each click instead of being captured when the
        // listener is added.
        btn->OnClick().AddListener(*this, [this] {
            if (auto* c = _controller.Get()) c->LeaveGame();
        });
        btn->OnClick().AddListener(*this, [] {
            if (AudioManager::HasInstance()) AudioManager::Instance().PlayClickSFX();
        });
    }
}

InGamePlayerInfoView* GameManagerView::PlayerInfo(int seat) const {
    // The size check also covers the time before Init, when the list is still empty.
    if (seat < 0 || seat >= static_cast<int>(_playerInfos.size())) return nullptr;
    return _playerInfos[static_cast<size_t>(seat)].Get();
}

// Reads the editor fields directly, so unlike PlayerInfo it does not depend on Init having run.
Engine::SceneObject* GameManagerView::Counter(int seat) const {
    switch (seat) {
    case 0:
        return blueScoreCounter.Get();
    case 1:
        return greenScoreCounter.Get();
    case 2:
        return redScoreCounter.Get();
    case 3:
        return yellowScoreCounter.Get();
    default:
        return nullptr;
    }
}

Engine::Ui::Text* GameManagerView::CounterText(int seat) const {
    switch (seat) {
    case 0:
        return blueScoreCounterText.Get();
    case 1:
        return greenScoreCounterText.Get();
    case 2:
        return redScoreCounterText.Get();
    case 3:
        return yellowScoreCounterText.Get();
    default:
        return nullptr;
    }
}

void GameManagerView::SetPlayerInfo(int seat, const UserProfilePacket& profile, Engine::Color color) {
    if (auto* panel = PlayerInfo(seat)) {
        // Init hid the panels, so a seat's panel appears once its player is known; seats without a
        // player stay hidden.
        panel->GameObject().SetActive(true);
        panel->Setup(profile, color);
    }
}

void GameManagerView::ClearPlayerInfo(int seat) {
    // Leaves the board counter alone, so a score shown there stays until the next score call.
    if (auto* panel = PlayerInfo(seat)) panel->SetAsWaiting();
}

void GameManagerView::SetPlayerScore(int seat, int score) {
    if (auto* panel = PlayerInfo(seat)) panel->SetScore(score);
    SetBoardScore(seat, score);
}

void GameManagerView::SetBoardScore(int seat, int score) {
    // A score of 0 hides the counter while its text still becomes "0"; a score of 2 shows it with
    // "2". Object and text are checked separately, so one may be unassigned.
    if (auto* counter = Counter(seat)) counter->SetActive(score > 0);
    if (auto* text = CounterText(seat)) text->SetText(std::to_string(score));
}

void GameManagerView::SetTurn(int seat) {
    // Returning before the loop keeps the present turn mark and timers for an invalid seat;
    // otherwise no index would match and every panel would be deactivated.
    if (seat < 0 || seat >= static_cast<int>(_playerInfos.size())) return;
    for (int i = 0; i < static_cast<int>(_playerInfos.size()); ++i)
        if (auto* panel = PlayerInfo(i)) {
            if (i == seat)
                panel->ActiveTurn();
            else
                panel->DeactiveTurn();
        }
    ClearTimers();
}

void GameManagerView::SetTurnText(std::vector<Engine::Ui::TextRun> text, Engine::Color color) {
    Shared::SetTurnText(turnTitle, std::move(text), color);
}

void GameManagerView::ShowTurn() {
    Shared::SetShown(turnTitle, true);
}

void GameManagerView::HideTurn() {
    Shared::SetShown(turnTitle, false);
}

void GameManagerView::ShowTimer() {
    Shared::SetShown(timer, true);
}

void GameManagerView::HideTimer() {
    Shared::SetShown(timer, false);
}

void GameManagerView::ClearTimers() {
    Shared::EmptyTimers(_playerInfos);
}

void GameManagerView::SetTimerTime(float current, float max) {
    auto* c = _controller.Get();
    // Without a controller an empty user id is passed, and the timer bar is still updated.
    Shared::SetTimerTime(timer, timerFill, timerColor, _playerInfos,
                         c ? std::string_view(c->UserTurnId()) : std::string_view(), current, max);
}

void GameManagerView::ShowResults(const MatchEndPacket& packet) {
    auto* c = _controller.Get();
    if (!c) return;
    const std::string me = SaveManager::Get<std::string>("user_id");
    // GetUserColor throws for a user without a seat. Turning that into an empty result lets the
    // loops below skip one row and go on colouring the rest.
    auto seatColor = [c](const std::string& id) -> std::optional<Engine::Color> {
        try {
            return c->GetPlayerColor(c->GetUserColor(id));
        } catch (const std::exception&) {
            return std::nullopt; // a user who left or a "notAvailable" row keeps the panel's colour
        }
    };
    // The player count selects the results panel, and any count other than 4 or 2 colours nothing.
    // With four players the opponents' colours are set by user id, as there are several; with two,
    // the one opponent needs no id.
    if (c->PlayerCount() == 4) {
        if (auto* panel = c->fourPlayerResultsView.Get())
            for (const auto& row : packet.Players) {
                auto color = seatColor(row.UserId);
                if (!color) continue;
                if (row.UserId == me)
                    panel->OverrideMyPlayerColor(*color);
                else
                    panel->OverrideOpponentPlayerColor(row.UserId, *color);
            }
    } else if (c->PlayerCount() == 2) {
        if (auto* panel = c->twoPlayerResultsView.Get())
            for (const auto& row : packet.Players) {
                auto color = seatColor(row.UserId);
                if (!color) continue;
                if (row.UserId == me)
                    panel->SetPlayerColor(*color);
                else
                    panel->SetOpponentColor(*color);
            }
    }
    // Reached even when no results panel was assigned, but not when the controller is missing.
    HideTurn();
}

void GameManagerView::HideAllPlayerInfos() {
    for (const auto& ref : _playerInfos)
        if (auto* panel = ref.Get()) panel->GameObject().SetActive(false);
}

} // namespace Games::Ludo::Views
