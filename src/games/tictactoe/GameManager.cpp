/*
 * Drives a local game from countdown to result. Start prepares the board and schedules StartGame,
 * after which a turn ends either through SelectSpace or through the timer and ChangeTurn. Both
 * paths raise the turn number, refresh the texts and restart the timer. The rules and marks live
 * in _state, while the spaces and the view only display them; without a view the game still runs.
 */
#include "games/tictactoe/GameManager.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweening.h"
#include "games/tictactoe/AI.h"
#include "games/tictactoe/GameManagerView.h"
#include "games/tictactoe/Space.h"

#include <array>

namespace Games::TicTacToe {

Engine::Ref<Space> GameManager::SpaceAt(int cell) const {
    // The negative test comes first, because a cast to size_t would turn -1 into a huge index.
    if (cell < 0 || static_cast<size_t>(cell) >= spaces.size()) return {};
    return spaces[static_cast<size_t>(cell)];
}

int GameManager::IndexOf(const Space& space) const {
    for (size_t i = 0; i < spaces.size(); ++i)
        if (spaces[i].IsSameAs(&space)) return static_cast<int>(i);
    return -1;
}

std::vector<Engine::Ref<Space>> GameManager::SpacesOf(Side side) const {
    std::vector<Engine::Ref<Space>> out;
    for (int cell : _state.MarksOf(side))
        out.push_back(SpaceAt(cell));
    return out;
}

const std::string& GameManager::MarkOf(Side side) const {
    // True when the side holds X. If the player has O, the comparison is false for the player and
    // true for the opponent, who gets the X sprite.
    return (side == Side::Player) == _isXForPlayer ? xSprite : oSprite;
}

void GameManager::Start() {
    // The view must be found before InitGame, which already writes texts and starts the countdown
    // on it.
    view = Engine::Ref<GameManagerView>(GetComponent<GameManagerView>());
    InitGame();
    if (IsAIEnable) PlayWithAI();
}

void GameManager::InitGame() {
    UpdateTurnText();
    for (const auto& ref : spaces)
        if (auto* space = ref.Get()) space->SetImage(emptySprite);
    ShowBoard();
    StartCountdown();
}

void GameManager::PlayWithAI() {
    // This may run during the countdown: the computer's routine waits until the game is in
    // progress.
    if (auto* ai = GetComponent<OpponentAI>()) ai->ActivateAI();
    _isAIPlaying = true;
}

void GameManager::StartCountdown() {
    if (auto* v = view.Get()) v->StartCountdownUI();
    // The same 3 seconds as the view's countdown, but scheduled separately, so the game starts
    // even without a view.
    ScheduleCall("StartGame", 3, [this] { StartGame(); });
}

void GameManager::StartGame() {
    _isGameInProgress = true;
    // One draw settles both the mark and the first move: whoever gets X begins.
    const bool playerFirst = Engine::Random::Value01() < 0.5;
    _isXForPlayer = playerFirst;
    // A fresh state drops any earlier marks, and the new turn number makes older plans of the
    // computer stale.
    _state = TicTacToeState(playerFirst ? Side::Player : Side::Opponent);
    ++_turnNumber;
    UpdateTurnText();
    RestartTimer();
}

void GameManager::SelectSpace(Space& space) {
    if (!_isGameInProgress) return;
    const int cell = IndexOf(space);
    // Read before Mark, so the image and colour belong to the side that marked, even once the turn
    // has moved on.
    const Side side = _state.Turn();
    // A refused mark ends here, leaving the cell's look, the turn number and the running timer
    // untouched.
    if (!_state.Mark(side, cell)) return;
    space.SetImage(MarkOf(side));
    space.SetColor(side == Side::Player ? playerColor : opponentColor);
    ShowBoard();
    ++_turnNumber;
    UpdateTurnText();
    RestartTimer();
    // Comes last, because EndGame must clear the turn texts and stop the timer that were just set
    // for the next turn.
    CheckEndGame();
}

void GameManager::ChangeTurn() {
    _state.PassTurn();
    ++_turnNumber;
    UpdateTurnText();
    RestartTimer();
}

void GameManager::UpdateTurnText() {
    auto* v = view.Get();
    if (!v) return;
    // Before the start and after the end no side is on turn, so the texts are blanked rather than
    // read from _state.
    if (!_isGameInProgress) {
        v->SetTurnText("", Engine::Color::White());
        v->SetTimerText("");
        return;
    }
    const bool mine = IsPlayerTurn();
    v->SetTurnText(mine ? PLAYER_TURN_TEXT : OPPONENT_TURN_TEXT, mine ? playerColor : opponentColor);
    v->SetTimerText(mine ? PLAYER_TIMER_TEXT : OPPONENT_TIMER_TEXT);
}

void GameManager::RestartTimer() {
    // The old timer has to go first, or it would keep moving the bar and end the new turn too
    // early.
    StopTimer();
    const float total = timePerTurn;
    Engine::Ref<GameManagerView> target = view;
    // Runs from 0 to total in total seconds at an even pace, so the value is the elapsed time in
    // seconds: halfway through a 10 s turn it is 5.
    currentTimer = Engine::Tweening::Float(*this, 0, total, total,
                                           [target, total](float elapsed) {
                                               if (auto* v = target.Get()) v->SetTimerValue(elapsed, total);
                                           })
                       .SetEase(Engine::Tweening::Ease::Linear)
                       .OnComplete([this] { EndTurnTime(); });
}

void GameManager::StopTimer() {
    currentTimer.Kill();
    currentTimer = {};
}

void GameManager::EndTurnTime() {
    // Guards against a timer that completes after the game has ended.
    if (_isGameInProgress) ChangeTurn();
}

bool GameManager::IsPlayerWon(const std::vector<Engine::Ref<Space>>& cells) const {
    std::vector<int> indices;
    for (const auto& ref : cells)
        if (const auto* space = ref.Get()) indices.push_back(IndexOf(*space));
    return TicTacToeState::ContainsLine(indices);
}

void GameManager::CheckEndGame() {
    const bool playerWon = IsPlayerWon(PlayerSelectedSpaces());
    const bool opponentWon = IsPlayerWon(OpponentSelectedSpaces());
    // A line on the last free cell is a win, since the draw flag needs both results to be false.
    // An opponent's win is passed as false, false.
    if (playerWon || opponentWon || _state.MarkCount() == TicTacToeState::CELLS)
        EndGame(playerWon, !playerWon && !opponentWon);
}

void GameManager::EndGame(bool playerWon, bool isDraw) {
    // Cleared first, so that SelectSpace and EndTurnTime ignore anything arriving from here on.
    _isGameInProgress = false;
    if (auto* v = view.Get()) {
        v->SetTurnText("", Engine::Color::White());
        v->SetTimerText("");
        // Elapsed equals the total, which empties the bar.
        v->SetTimerValue(1, 1);
        v->ShowResults(playerWon, isDraw, playerColor, opponentColor);
    }
    StopTimer();
}

void GameManager::ShowBoard() {
    auto* v = view.Get();
    if (!v) return;
    std::array<std::string, 3> rows;
    for (int cell = 0; cell < TicTacToeState::CELLS; ++cell) {
        const Side side = _state.At(cell);
        const char* mark = side == Side::None ? "·" : (side == Side::Player) == _isXForPlayer ? "X" : "O";
        // Whole division maps cells 0 to 2, 3 to 5 and 6 to 8 to the three rows. The space goes in
        // only before later marks, giving "X · O".
        auto& row = rows[static_cast<size_t>(cell / 3)];
        row += (row.empty() ? "" : " ") + std::string(mark);
    }
    v->ShowBoard(rows);
}

} // namespace Games::TicTacToe
