/*
 * Plays the computer's turns in one endless routine that waits for its turn, may sit it out,
 * thinks, and then selects a cell. The choice itself is made by static functions that read only
 * the board state, the parameters and the random source. The routine and the choice share
 * currentDifficultyParameters, which SetDifficulty fills; ActivateAI does this before the routine
 * starts.
 */
#include "games/tictactoe/AI.h"
#include "engine/core/Random.h"
#include "engine/core/Scenes.h"
#include "games/tictactoe/GameManager.h"
#include "games/tictactoe/Space.h"

#include <stdexcept>

namespace Games::TicTacToe {

void OpponentAI::OnEnable() {
    gameManager = Engine::Ref<GameManager>(GetComponent<GameManager>());
}

void OpponentAI::ActivateAI() {
    SetDifficulty(currentDifficulty);
    // Play never returns, so a single routine serves every later game as well. Calling this again
    // only reloads the difficulty.
    if (!_routine) _routine = StartRoutine(Play());
}

void OpponentAI::SetDifficulty(Difficulty difficulty) {
    switch (difficulty) {
    case Difficulty::Easy:
        currentDifficultyParameters = easyParameters;
        break;
    case Difficulty::Medium:
        currentDifficultyParameters = mediumParameters;
        break;
    case Difficulty::Hard:
        currentDifficultyParameters = hardParameters;
        break;
    default:
        // Leaves before currentDifficulty is set, so the difficulty and its parameters stay a
        // matching pair.
        return;
    }
    currentDifficulty = difficulty;
}

Engine::Routine OpponentAI::Play() {
    // Fetches the manager anew at each check, so a manager that is gone reads as no game and the
    // routine just waits.
    auto inProgress = [this] {
        auto* m = gameManager.Get();
        return m && m->IsGameInProgress();
    };
    auto playerOnTurn = [this] {
        auto* m = gameManager.Get();
        return m && m->IsPlayerTurn();
    };
    for (;;) {
        co_await Engine::WaitUntil{inProgress};
        co_await Engine::WaitUntil{[playerOnTurn] { return !playerOnTurn(); }};
        // Remembered before the waiting starts, to recognise afterwards whether this is still the
        // same turn.
        const int turn = gameManager ? gameManager->TurnNumber() : -1;
        // A copy fixes the skip chance and think time for this turn. The blocking chance is read
        // later, when the cell is chosen.
        const Parameters p = currentDifficultyParameters;
        if (Engine::Random::Value01() < p.noSelectionChance) {
            // Waits until the turn has passed to the player. Without this the loop would draw
            // again within the same turn and the skip would not last.
            co_await Engine::WaitUntil{playerOnTurn};
            continue;
        }
        co_await Engine::WaitSeconds{Engine::Random::Range(p.minThinkTime, p.maxThinkTime)};
        // The turn may have timed out while it thought: it only marks in the turn it thought about.
        if (auto* m = gameManager.Get(); m && inProgress() && !m->IsPlayerTurn() && m->TurnNumber() == turn)
            if (auto* space = GetBestSpace().Get()) space->Select();
        co_await Engine::NextFrame{};
    }
}

// Turns a missing cell into an empty reference, so Play needs one check for both a full board and
// a lost manager.
Engine::Ref<Space> OpponentAI::SpaceAt(std::optional<int> cell) const {
    auto* m = gameManager.Get();
    if (!m || !cell) return {};
    return m->SpaceAt(*cell);
}

Engine::Ref<Space> OpponentAI::GetBestSpace() const {
    auto* m = gameManager.Get();
    if (!m) return {};
    return SpaceAt(BestCell(m->State(), currentDifficultyParameters));
}

Engine::Ref<Space> OpponentAI::GetRandomSpace() const {
    auto* m = gameManager.Get();
    if (!m) return {};
    return SpaceAt(RandomFreeCell(m->State()));
}

std::optional<int> OpponentAI::BestCell(const TicTacToeState& state, const Parameters& parameters) {
    const auto& lines = TicTacToeState::LINES;
    // A score of 2 means two own cells, none of the player's and one free. Winning comes before
    // blocking, since it ends the game.
    for (const auto& line : lines)
        if (GetScore(state, line) == 2) return GetFreeSpace(state, line);

    // One draw decides about blocking as a whole, not line by line.
    if (Engine::Random::Value01() < parameters.stopPlayerChance)
        for (const auto& line : lines)
            if (GetDangerLevel(state, line) == 2 && IsAnyNotSelectedSpace(state, line))
                return GetFreeSpace(state, line);

    if (!state.MarksOf(Side::Opponent).empty()) {
        // Starting at 0 rules out full lines and lines where the player leads. With scores 0, 1, 1
        // the first line needs a lucky draw, the second replaces it outright, and the third
        // replaces the second on another draw. Draws happen only on ties, so their number depends
        // on the board.
        int best = 0;
        const Line* chosen = nullptr;
        for (const auto& line : lines) {
            const int score = GetScore(state, line);
            if (score > best) {
                best = score;
                chosen = &line;
            } else if (score == best && Engine::Random::Value01() < 0.5) {
                chosen = &line;
            }
        }
        // When the only candidates score 0 and each loses its draw, nothing is chosen and the
        // random cell below is used.
        if (chosen) return GetAIFreeSpace(state, *chosen);
    }
    return RandomFreeCell(state);
}

int OpponentAI::GetScore(const TicTacToeState& state, const Line& line) {
    // Without this test three own cells would score 3 and a full line could be chosen. A line with
    // one cell each and one free scores 0.
    if (!IsAnyNotSelectedSpace(state, line)) return -1;
    return state.CountIn(line, Side::Opponent) - state.CountIn(line, Side::Player);
}

int OpponentAI::GetDangerLevel(const TicTacToeState& state, const Line& line) {
    return state.CountIn(line, Side::Player);
}

bool OpponentAI::IsAnyNotSelectedSpace(const TicTacToeState& state, const Line& line) {
    return state.CountIn(line, Side::None) > 0;
}

int OpponentAI::GetFreeSpace(const TicTacToeState& state, const Line& line) {
    for (int cell : line)
        if (state.IsFree(cell)) return cell;
    // Callers must pick a line with a free cell first; BestCell does so through GetScore or
    // IsAnyNotSelectedSpace.
    throw std::logic_error("There is no free space!");
}

int OpponentAI::GetAIFreeSpace(const TicTacToeState& state, const Line& line) {
    for (int cell : line)
        if (state.IsFree(cell)) return cell;
    throw std::logic_error("No space to capture!");
}

std::optional<int> OpponentAI::RandomFreeCell(const TicTacToeState& state) {
    const auto free = state.FreeCells();
    // An empty list leaves no index to draw, so it is answered before the random call.
    if (free.empty()) return std::nullopt;
    return free[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(free.size())))];
}

} // namespace Games::TicTacToe
