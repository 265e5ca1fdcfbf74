#pragma once
#include "engine/core/Behaviour.h"
#include "games/tictactoe/TicTacToeState.h"

#include <optional>

namespace Games::TicTacToe {

class GameManager;
class Space;

// The computer player: it plays the other side of the game on its manager's object and takes cells through
// their Select(), the way a tap does. Each turn it may make no move at all (noSelectionChance); otherwise,
// after a think time, it completes its own line, else blocks a line of the player's by chance, else extends
// its best line, else takes a random free cell. The draws come from Engine::Random, in the order they are
// listed in BestCell.
class OpponentAI : public Engine::Behaviour {
public:
    enum class Difficulty { Easy = 0, Medium = 1, Hard = 2 };

    struct Parameters {
        float minThinkTime = 1;
        float maxThinkTime = 3;
        float noSelectionChance = 0.1f;
        float stopPlayerChance = 0.5f;
    };

    static constexpr const auto& ROW_TEST_CASES = TicTacToeState::ROWS;
    static constexpr const auto& COLUMN_TEST_CASES = TicTacToeState::COLUMNS;
    static constexpr const auto& OBLIQUE_TEST_CASES = TicTacToeState::DIAGONALS;

    // Editor fields.
    Parameters easyParameters, mediumParameters, hardParameters;
    Difficulty currentDifficulty = Difficulty::Easy;

    Parameters currentDifficultyParameters;
    Engine::Ref<GameManager> gameManager;

    void OnEnable() override;

    // Takes the set of the scene's difficulty and starts playing.
    void ActivateAI();
    // Takes the difficulty's set; a value that is none of the three keeps the set in use.
    void SetDifficulty(Difficulty difficulty);
    // The cell to take now; none when the board is full or there is no manager.
    Engine::Ref<Space> GetBestSpace() const;
    Engine::Ref<Space> GetRandomSpace() const;

    // The choice on a board for the side Opponent against the side Player, first match wins:
    //  1. its own line: the first line, in scan order, with two of its cells and a free one;
    //  2. a block, when a draw w is below stopPlayerChance: the first line where the player holds two cells
    //     and one is free;
    //  3. when it already holds a cell, its best line: the highest GetScore above or at 0 in scan order, a
    //     line that equals the best so far replacing it when a fresh draw is below 0.5;
    //  4. a random free cell.
    // The first free cell of the chosen line is taken. None on a full board.
    static std::optional<int> BestCell(const TicTacToeState& state, const Parameters& parameters);

    // Scores of a line for the computer (side Opponent) against the player.
    // -1 when all three cells are taken, else the computer's cells minus the player's.
    static int GetScore(const TicTacToeState& state, const Line& line);
    // The player's cells in the line.
    static int GetDangerLevel(const TicTacToeState& state, const Line& line);
    static bool IsAnyNotSelectedSpace(const TicTacToeState& state, const Line& line);
    // The first free cell of the line; std::logic_error on a full line.
    static int GetFreeSpace(const TicTacToeState& state, const Line& line);
    static int GetAIFreeSpace(const TicTacToeState& state, const Line& line);
    // A free cell picked uniformly; none on a full board.
    static std::optional<int> RandomFreeCell(const TicTacToeState& state);

private:
    Engine::Routine Play();
    Engine::Ref<Space> SpaceAt(std::optional<int> cell) const;

    Engine::RoutineHandle _routine;
};

} // namespace Games::TicTacToe
