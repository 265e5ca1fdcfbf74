/*
 * Keeps the board twice, as a side per cell and as a list of marks per side, and Mark is the one
 * place that writes both. The end of the game is not stored: CanMark and PassTurn ask IsOver,
 * which works it out from the mark lists each time.
 */
#include "games/tictactoe/TicTacToeState.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Games::TicTacToe {

namespace {
// MarksOf returns a reference, so the empty list for None has to outlive the call.
const std::vector<int> NO_MARKS;
}

TicTacToeState::TicTacToeState(Side first) : _turn(first) {}

Side TicTacToeState::At(int cell) const {
    if (cell < 0 || cell >= CELLS) throw std::out_of_range("no cell " + std::to_string(cell));
    return _cells[static_cast<size_t>(cell)];
}

std::vector<int> TicTacToeState::FreeCells() const {
    std::vector<int> free;
    for (int i = 0; i < CELLS; ++i)
        if (IsFree(i)) free.push_back(i);
    return free;
}

const std::vector<int>& TicTacToeState::MarksOf(Side side) const {
    if (side == Side::Player) return _marks[0];
    if (side == Side::Opponent) return _marks[1];
    return NO_MARKS;
}

int TicTacToeState::CountIn(const Line& line, Side side) const {
    return static_cast<int>(std::count_if(line.begin(), line.end(), [&](int c) { return At(c) == side; }));
}

bool TicTacToeState::CanMark(Side side, int cell) const {
    // The range tests stand before IsFree, which would throw for cell 9 instead of giving false.
    return side != Side::None && side == _turn && cell >= 0 && cell < CELLS && IsFree(cell) && !IsOver();
}

bool TicTacToeState::Mark(Side side, int cell) {
    if (!CanMark(side, cell)) return false;
    _cells[static_cast<size_t>(cell)] = side;
    _marks[side == Side::Player ? 0 : 1].push_back(cell);
    _turn = Other(side);
    return true;
}

void TicTacToeState::PassTurn() {
    if (_turn != Side::None && !IsOver()) _turn = Other(_turn);
}

bool TicTacToeState::ContainsLine(const std::vector<int>& cells) {
    auto holds = [&](int c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); };
    return std::any_of(LINES.begin(), LINES.end(),
                       [&](const Line& l) { return std::all_of(l.begin(), l.end(), holds); });
}

Side TicTacToeState::Winner() const {
    if (HasLine(Side::Player)) return Side::Player;
    if (HasLine(Side::Opponent)) return Side::Opponent;
    return Side::None;
}

} // namespace Games::TicTacToe
