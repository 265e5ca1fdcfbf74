/*
 * Passes what the match controller reports on to the screen's widgets, and turns a game state into
 * lines of text. Init has to run first: it stores the controller, which the leave button, the
 * timer and the results read back later, and the panel list that the timer calls hand on. Player
 * panels are looked up on each call and skipped when null, so a call without them does nothing to
 * them. DrawGrid gets its lines from the static GridRows, which needs no view, and keeps its text
 * objects between calls.
 */
#include "games/dots_and_boxes/GameManagerView.h"
#include "foundation/AudioManager.h"
#include "foundation/SaveManager.h"
#include "games/dots_and_boxes/DotsAndBoxesState.h"
#include "games/dots_and_boxes/GameManager.h"
#include "games/shared/TurnWidgets.h"
#include "matches/ResultsViews.h"

namespace Games::DotsAndBoxes {

// The panel references are copied into _playerInfos here, so playerOne and playerTwo must be set
// before this call. Each call adds both click listeners, so one call per view is expected.
void GameManagerView::Init(GameManager& controller) {
    _controller = Engine::Ref<GameManager>(controller);
    _playerInfos = {playerOne, playerTwo};
    if (auto* p = playerOne.Get()) {
        p->SetScore(0);
        p->SetPlayerColor(controller.GetLocalPlayerColor());
    }
    if (auto* p = playerTwo.Get()) {
        p->SetScore(0);
        p->SetPlayerColor(controller.GetOpponentPlayerColor(0));
    }
    if (auto* btn = exitGameBtn.Get()) {
        // The controller is looked up at the click, not captured now; without one the click leaves
        // nothing.
        btn->OnClick().AddListener(*this, [this] {
            if (auto* c = _controller.Get()) c->LeaveGame();
        });
        // The sound has its own listener, so it does not depend on the controller being there.
        btn->OnClick().AddListener(*this, [] {
            if (AudioManager::HasInstance()) AudioManager::Instance().PlayClickSFX();
        });
    }
}

void GameManagerView::SetTurnTitle(std::vector<Engine::Ui::TextRun> text, Engine::Color color) {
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

// Both panels are switched in one call, so that they do not both show an active turn, and the
// timers are emptied before the new turn's first update.
void GameManagerView::SetTurnAsPlayer() {
    if (auto* p = playerOne.Get()) p->ActiveTurn();
    if (auto* p = playerTwo.Get()) p->DeactiveTurn();
    Shared::EmptyTimers(_playerInfos);
}

void GameManagerView::SetTurnAsOpponent() {
    if (auto* p = playerTwo.Get()) p->ActiveTurn();
    if (auto* p = playerOne.Get()) p->DeactiveTurn();
    Shared::EmptyTimers(_playerInfos);
}

// Without a controller the user id passed on is empty. The string view is used only within this
// call, so it would hold even if UserTurnId returned a temporary, which lives until the full
// expression ends.
void GameManagerView::SetTimerTime(float currentTime, float maxTime) {
    auto* c = _controller.Get();
    Shared::SetTimerTime(timer, timerFill, timerColor, _playerInfos,
                         c ? std::string_view(c->UserTurnId()) : std::string_view(), currentTime, maxTime);
}

void GameManagerView::ShowResults(const MatchEndPacket& packet) {
    if (auto* c = _controller.Get())
        if (auto* panel = c->twoPlayerResultsView.Get()) {
            const std::string me = SaveManager::Get<std::string>("user_id");
            // Only the user ids of the rows matter here: the local user's row colours the player
            // side, and a row with another id colours the opponent side.
            for (const auto& row : packet.Players)
                if (row.UserId == me)
                    panel->SetPlayerColor(c->GetLocalPlayerColor());
                else
                    panel->SetOpponentColor(c->GetOpponentPlayerColor(0));
        }
    // Stands outside the checks, so the title is hidden even when there is no results panel to
    // colour.
    HideTurn();
}

void GameManagerView::SetPlayerInfo(const UserProfilePacket& profile, Engine::Color color) {
    if (auto* p = playerOne.Get()) p->Setup(profile, color);
}

void GameManagerView::SetOpponentInfo(const UserProfilePacket& profile, Engine::Color color) {
    if (auto* p = playerTwo.Get()) p->Setup(profile, color);
}

void GameManagerView::SetMyScore(int score) {
    if (auto* p = playerOne.Get()) p->SetScore(score);
}

void GameManagerView::SetOpponentScore(int score) {
    if (auto* p = playerTwo.Get()) p->SetScore(score);
}

void GameManagerView::ClearPlayerInfo() {
    if (auto* p = playerOne.Get()) p->SetAsWaiting();
}

void GameManagerView::ClearOpponentInfo() {
    if (auto* p = playerTwo.Get()) p->SetAsWaiting();
}

// Gives one header, one line per dot row and one per box row between them: 3 dots along y make 1 +
// 3 + 2 = 6 lines. Each line starts with three characters of label and each step along x takes
// four, so the dots of x = 0, 1, 2 stand at offsets 3, 7 and 11, under their numbers.
std::vector<std::string> GameManagerView::GridRows(const DotsAndBoxesState& state, int localSeat) {
    const auto& board = state.Board();
    const int rows = board.RowsCount();       // dots along x
    const int columns = board.ColumnsCount(); // dots along y
    // A place for which the board has no line index counts as not drawn.
    auto drawn = [&](Direction d, int x, int y) {
        const auto line = board.IndexOf(d, x, y);
        return line && state.IsDrawn(*line);
    };
    auto label = [](int n) {
        std::string s = std::to_string(n);
        return s.size() < 3 ? s + std::string(3 - s.size(), ' ') : s;
    };
    std::vector<std::string> out;
    std::string header = "   ";
    for (int x = 0; x < rows; ++x)
        header += x + 1 < rows ? label(x) + " " : std::to_string(x);
    out.push_back(header);
    // Runs from the highest y down, because text is written from the top while y grows upwards.
    for (int y = columns - 1; y >= 0; --y) {
        std::string dots = label(y);
        for (int x = 0; x < rows; ++x) {
            dots += 'o';
            if (x + 1 < rows) dots += drawn(Direction::Horizontal, x, y) ? "---" : "   ";
        }
        out.push_back(dots);
        // Below the lowest dots there are no more boxes, and y - 1 would be negative.
        if (y == 0) break;
        // a row of boxes is labelled with their y, one place further in than the dots' rows
        std::string cells = " " + label(y - 1).substr(0, 2);
        // The label before this loop is three characters wide too (" 1 " for y - 1 = 1), which
        // puts each '|' under an 'o'.
        for (int x = 0; x < rows; ++x) {
            cells += drawn(Direction::Vertical, x, y - 1) ? '|' : ' ';
            // The last x has only a closing vertical line and no box to its right.
            if (x + 1 >= rows) break;
            const auto box = board.BoxIndexOf(x, y - 1);
            const int owner = box ? state.OwnerOf(*box) : DotsAndBoxesState::NONE;
            cells += owner == DotsAndBoxesState::NONE ? "   " : owner == localSeat ? " M " : " O ";
        }
        out.push_back(cells);
    }
    return out;
}

void GameManagerView::DrawGrid(const DotsAndBoxesState& state, int localSeat) {
    auto* holder = gridText.Get();
    if (!holder) return;
    const auto rows = GridRows(state, localSeat);
    // Objects are made only for lines that have none yet: a 6-line grid makes six on the first
    // call and none on the next.
    while (_gridRows.size() < rows.size()) {
        auto& o = Engine::SceneObject::CreateUi("gridRow" + std::to_string(_gridRows.size()), holder);
        _gridRows.emplace_back(o.AddComponent<Engine::Ui::Text>());
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (auto* t = _gridRows[i].Get()) t->SetPlainText(rows[i]);
}

} // namespace Games::DotsAndBoxes
