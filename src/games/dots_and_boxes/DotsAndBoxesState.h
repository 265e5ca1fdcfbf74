#pragma once
#include "games/dots_and_boxes/DotsAndBoxesBoard.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Games::DotsAndBoxes {

// What drawing a line did.
struct LineOutcome {
    // the boxes it closed, in box order: none, one or two
    std::array<int, 2> Boxes{-1, -1};
    int Closed = 0;
    // a line that closes a box lets the same seat draw again
    bool KeepsTurn() const { return Closed > 0; }
};

// The rules of Dots and Boxes for two seats, without views, sockets or timers. On its turn a seat draws one
// undrawn line; every box whose fourth side it is goes to that seat for a point; a seat that closed a box
// draws again, otherwise the other seat is on turn. The match is over when every line is drawn; the seat
// with more boxes wins, equal counts are a draw.
class DotsAndBoxesState {
public:
    static constexpr int SEATS = 2;
    static constexpr int NONE = -1;

    // No line drawn; seat 0 on turn.
    explicit DotsAndBoxesState(std::shared_ptr<const DotsAndBoxesBoard> board);

    const DotsAndBoxesBoard& Board() const { return *_board; }
    int Turn() const { return _turn; }
    void SetTurn(int seat);

    bool IsDrawn(int line) const;
    // The seat that drew the line; NONE while it is undrawn.
    int DrawnBy(int line) const;
    // The seat that closed the box; NONE while it is open.
    int OwnerOf(int box) const;
    int SidesDrawn(int box) const;
    int DrawnCount() const { return _drawnCount; }
    int Score(int seat) const;

    bool IsOver() const { return _drawnCount == _board->LineCount(); }
    // The seat with more boxes once every line is drawn; NONE while the match runs and for a draw.
    int Winner() const;
    bool IsDraw() const { return IsOver() && Score(0) == Score(1); }

    // The undrawn lines, in line order, when the seat is on turn and the match runs; none otherwise.
    std::vector<int> LegalMoves(int seat) const;
    // The boxes with exactly three sides drawn, in box order.
    std::vector<int> ThreeSidedBoxes() const;
    // The one undrawn side of a box, or NONE when it has not exactly one.
    int MissingSide(int box) const;
    // Whether drawing the undrawn line would close a box.
    bool WouldClose(int line) const;

    // The seat on turn draws a line of LegalMoves: it gets the boxes the line closes and keeps the turn
    // after a box, otherwise the turn passes. Throws std::logic_error for a drawn line, a seat not on turn or
    // a match that is over, std::out_of_range for a seat or line that does not exist.
    LineOutcome Apply(int seat, int line);

private:
    void CheckSeat(int seat) const;

    std::shared_ptr<const DotsAndBoxesBoard> _board;
    std::vector<int8_t> _drawnBy; // per line
    std::vector<int8_t> _owner;   // per box
    std::vector<int8_t> _sides;   // per box: drawn sides
    std::array<int, SEATS> _score{};
    int _drawnCount = 0;
    int _turn = 0;
};

} // namespace Games::DotsAndBoxes
