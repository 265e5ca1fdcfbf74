/*
 * Keeps the drawn lines, box owners, side counts and scores of one match in flat arrays indexed by
 * the board's line and box numbers. Apply is the one place that draws a line: it checks the move,
 * then updates all of these together, so the queries read ready counts. SetTurn changes the turn
 * alone.
 */
#include "games/dots_and_boxes/DotsAndBoxesState.h"

#include <stdexcept>
#include <string>

namespace Games::DotsAndBoxes {

DotsAndBoxesState::DotsAndBoxesState(std::shared_ptr<const DotsAndBoxesBoard> board) : _board(std::move(board)) {
    // Must come before the arrays are sized, because their lengths are read from the board.
    if (!_board) throw std::invalid_argument("Dots and Boxes rules: a match needs a board");
    _drawnBy.assign(static_cast<size_t>(_board->LineCount()), NONE);
    _owner.assign(static_cast<size_t>(_board->BoxCount()), NONE);
    _sides.assign(static_cast<size_t>(_board->BoxCount()), 0);
}

void DotsAndBoxesState::CheckSeat(int seat) const {
    if (seat < 0 || seat >= SEATS)
        throw std::out_of_range("Dots and Boxes rules: seat " + std::to_string(seat) + " is not 0 or 1");
}

void DotsAndBoxesState::SetTurn(int seat) {
    CheckSeat(seat);
    _turn = seat;
}

bool DotsAndBoxesState::IsDrawn(int line) const {
    return DrawnBy(line) != NONE;
}

int DotsAndBoxesState::DrawnBy(int line) const {
    _board->LineAt(line); // range check
    return _drawnBy[static_cast<size_t>(line)];
}

int DotsAndBoxesState::OwnerOf(int box) const {
    _board->BoxAt(box);
    return _owner[static_cast<size_t>(box)];
}

int DotsAndBoxesState::SidesDrawn(int box) const {
    _board->BoxAt(box);
    return _sides[static_cast<size_t>(box)];
}

int DotsAndBoxesState::Score(int seat) const {
    CheckSeat(seat);
    return _score[static_cast<size_t>(seat)];
}

int DotsAndBoxesState::Winner() const {
    // A finished match with equal scores gives NONE too, so a caller needs IsOver or IsDraw to
    // tell a draw from a running match.
    if (!IsOver() || _score[0] == _score[1]) return NONE;
    return _score[0] > _score[1] ? 0 : 1;
}

std::vector<int> DotsAndBoxesState::LegalMoves(int seat) const {
    CheckSeat(seat);
    std::vector<int> moves;
    if (seat != _turn || IsOver()) return moves;
    moves.reserve(static_cast<size_t>(_board->LineCount() - _drawnCount));
    for (int line = 0; line < _board->LineCount(); ++line)
        if (_drawnBy[static_cast<size_t>(line)] == NONE) moves.push_back(line);
    return moves;
}

std::vector<int> DotsAndBoxesState::ThreeSidedBoxes() const {
    std::vector<int> boxes;
    for (int box = 0; box < _board->BoxCount(); ++box)
        if (_sides[static_cast<size_t>(box)] == 3) boxes.push_back(box);
    return boxes;
}

int DotsAndBoxesState::MissingSide(int box) const {
    // With three sides drawn exactly one is left, so the first undrawn side found is the answer. A
    // box with two open sides, or a closed one, gives NONE.
    if (SidesDrawn(box) != 3) return NONE;
    for (int side : _board->BoxAt(box).Sides)
        if (_drawnBy[static_cast<size_t>(side)] == NONE) return side;
    return NONE;
}

bool DotsAndBoxesState::WouldClose(int line) const {
    if (IsDrawn(line)) return false;
    // The line itself is undrawn, so a neighbouring box with a count of 3 lacks just this line.
    for (int box : _board->BoxesOfLine(line))
        if (_sides[static_cast<size_t>(box)] == 3) return true;
    return false;
}

LineOutcome DotsAndBoxesState::Apply(int seat, int line) {
    // The checks all run before the first write, so a call that throws leaves the match as it was.
    CheckSeat(seat);
    if (IsDrawn(line))
        throw std::logic_error("Dots and Boxes rules: line " + std::to_string(line) + " is drawn already");
    if (IsOver()) throw std::logic_error("Dots and Boxes rules: the match is over");
    if (seat != _turn)
        throw std::logic_error("Dots and Boxes rules: seat " + std::to_string(seat) + " is not on turn");
    _drawnBy[static_cast<size_t>(line)] = static_cast<int8_t>(seat);
    ++_drawnCount;
    LineOutcome outcome;
    for (int box : _board->BoxesOfLine(line)) {
        // The count reaches 4 once per box, so a box is scored once. A line between two boxes with
        // three sides each closes both: Closed ends at 2 and the seat gains 2 points.
        if (++_sides[static_cast<size_t>(box)] != 4) continue;
        _owner[static_cast<size_t>(box)] = static_cast<int8_t>(seat);
        ++_score[static_cast<size_t>(seat)];
        outcome.Boxes[static_cast<size_t>(outcome.Closed++)] = box;
    }
    if (!outcome.KeepsTurn()) _turn = 1 - seat;
    return outcome;
}

} // namespace Games::DotsAndBoxes
