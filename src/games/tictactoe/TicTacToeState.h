#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace Games::TicTacToe {

// The two sides of a game: the local player and the other side (the computer, or a second person).
enum class Side : int8_t { None, Player, Opponent };

constexpr Side Other(Side side) {
    return side == Side::Player ? Side::Opponent : side == Side::Opponent ? Side::Player : Side::None;
}

// Three cell indices.
using Line = std::array<int, 3>;

// The rules of Tic-Tac-Toe, without views or timers. Nine cells, 0 to 8 row by row; the side on turn marks
// a free cell and the turn passes to the other side; the turn can also pass without a mark. Three marks of
// one side in a line win, nine marks without a line are a draw, and once the game is over nothing more is
// marked. Which side marks X is the screen's business, not the rules'.
class TicTacToeState {
public:
    static constexpr int CELLS = 9;
    static constexpr std::array<Line, 3> ROWS{{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}};
    static constexpr std::array<Line, 3> COLUMNS{{{0, 3, 6}, {1, 4, 7}, {2, 5, 8}}};
    static constexpr std::array<Line, 2> DIAGONALS{{{0, 4, 8}, {2, 4, 6}}};
    // The eight lines in the order every scan visits them: rows, columns, diagonals.
    static constexpr std::array<Line, 8> LINES{ROWS[0],    ROWS[1],    ROWS[2],      COLUMNS[0],
                                               COLUMNS[1], COLUMNS[2], DIAGONALS[0], DIAGONALS[1]};

    // No game begun: nobody is on turn and nothing can be marked.
    TicTacToeState() = default;
    // An empty board with `first` on turn.
    explicit TicTacToeState(Side first);

    Side Turn() const { return _turn; }
    // Throws std::out_of_range for a cell outside 0 to 8.
    Side At(int cell) const;
    bool IsFree(int cell) const { return At(cell) == Side::None; }
    std::vector<int> FreeCells() const;
    int MarkCount() const { return static_cast<int>(_marks[0].size() + _marks[1].size()); }
    // The side's cells in the order it marked them (empty for None).
    const std::vector<int>& MarksOf(Side side) const;
    // How many of the line's cells the side holds.
    int CountIn(const Line& line, Side side) const;

    // The side may mark the cell: the game is under way and not over, the side is on turn, and the cell
    // is on the board and free.
    bool CanMark(Side side, int cell) const;
    // Marks the cell for the side and passes the turn; false, changing nothing, when CanMark is false.
    bool Mark(Side side, int cell);
    // Passes the turn to the other side without a mark; nothing before the game has begun or after its end.
    void PassTurn();

    // The cells hold all three cells of some line.
    static bool ContainsLine(const std::vector<int>& cells);
    bool HasLine(Side side) const { return side != Side::None && ContainsLine(MarksOf(side)); }
    // The side that has a line, the player tested first; None while neither has.
    Side Winner() const;
    bool IsDraw() const { return MarkCount() == CELLS && Winner() == Side::None; }
    bool IsOver() const { return Winner() != Side::None || MarkCount() == CELLS; }

private:
    std::array<Side, CELLS> _cells{};
    std::array<std::vector<int>, 2> _marks; // per side, in the order marked
    Side _turn = Side::None;
};

} // namespace Games::TicTacToe
