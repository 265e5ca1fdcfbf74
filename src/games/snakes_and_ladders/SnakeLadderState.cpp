/*
 * Keeps the places, scores and winner of one match and applies the dice rules to them. LegalMove
 * turns a roll into a move without changing anything, Apply checks that move against the present
 * state, and WalkTo then sets the place, takes the scores and records the winner. ApplyJumps is a
 * separate step after a walk, so that the walk can be shown before the snakes and ladders act.
 * Whose turn it is stays with the caller, which reads RollsAgain and NextSeat.
 */
#include "games/snakes_and_ladders/SnakeLadderState.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Games::SnakeAndLadder {

using Board = SnakeLadderBoard;

SnakeLadderState::SnakeLadderState(std::shared_ptr<const SnakeLadderBoard> board, std::string_view presetId,
                                   int playerCount)
    : _board(std::move(board)), _playerCount(playerCount) {
    // Tests the member, since the parameter was moved from and is empty by now. The preset lookup
    // below needs the board.
    if (!_board) throw std::invalid_argument("Snakes and Ladders rules: a match needs a board");
    _preset = _board->FindPreset(presetId);
    if (!_preset)
        throw std::invalid_argument("Snakes and Ladders rules: the board has no preset \"" +
                                    std::string(presetId) + "\"");
    // Keeps each valid seat inside the fixed arrays, which hold MAX_PAWNS entries.
    if (playerCount < 2 || playerCount > Board::MAX_PAWNS)
        throw std::invalid_argument("Snakes and Ladders rules: a match has 2 to 4 players, not " +
                                    std::to_string(playerCount));
    _places.fill(Board::START_BLOCK);
    _scores.fill(0);
}

void SnakeLadderState::CheckSeat(int seat) const {
    if (seat < 0 || seat >= _playerCount)
        throw std::out_of_range("Snakes and Ladders rules: seat " + std::to_string(seat) +
                                " is not in a match of " + std::to_string(_playerCount));
}

void SnakeLadderState::CheckDice(int number) {
    if (number < 1 || number > 6)
        throw std::out_of_range("Snakes and Ladders rules: a die shows 1 to 6, not " + std::to_string(number));
}

int SnakeLadderState::PlaceOf(int seat) const {
    CheckSeat(seat);
    return _places[static_cast<size_t>(seat)];
}

int SnakeLadderState::Score(int seat) const {
    CheckSeat(seat);
    return _scores[static_cast<size_t>(seat)];
}

int SnakeLadderState::NextSeat(int seat) const {
    CheckSeat(seat);
    // Wraps to the first seat: with 3 players, seat 2 is followed by seat 0. It does not look at a
    // six; the caller does that first.
    return (seat + 1) % _playerCount;
}

std::optional<int> SnakeLadderState::Target(int seat, int number) const {
    CheckDice(number);
    const int place = PlaceOf(seat);
    // The last square must be hit exactly: from 97 a 3 reaches 100, while a 4 would give 101 and
    // has no target.
    if (!Board::IsSquare(place) || place + number > Board::SQUARE_COUNT) return std::nullopt;
    return place + number;
}

SnakeLadderMove SnakeLadderState::LegalMove(int seat, int number) const {
    CheckDice(number);
    const int from = PlaceOf(seat);
    // Starts as a move that changes nothing, so a branch sets just what differs. A roll other than
    // six on the start block falls through as this Skip.
    SnakeLadderMove move{SnakeLadderMove::Kind::Skip, seat, from, from, number == 6};
    if (IsOver()) {
        move.RollsAgain = false;
        return move;
    }
    if (from == Board::START_BLOCK) {
        if (number == 6) {
            move.Type = SnakeLadderMove::Kind::ToWaitingBlock;
            move.To = Board::WAITING_BLOCK;
        }
    } else if (from == Board::WAITING_BLOCK) {
        // The waiting block is not a square, so the walk is not a sum: a 4 leads to square 4.
        move.Type = SnakeLadderMove::Kind::Walk;
        move.To = number;
    } else if (const auto to = Target(seat, number)) {
        move.Type = SnakeLadderMove::Kind::Walk;
        move.To = *to;
    } else if (number == 6) {
        // A six from 97 cannot walk but still earns another roll; a 5 from there stays a Skip and
        // passes the turn.
        move.Type = SnakeLadderMove::Kind::Stay;
    }
    return move;
}

void SnakeLadderState::Apply(const SnakeLadderMove& move) {
    CheckSeat(move.Seat);
    if (IsOver()) throw std::logic_error("Snakes and Ladders rules: the match is over");
    // Catches a move worked out before another walk or jump shifted the pawn.
    if (PlaceOf(move.Seat) != move.From)
        throw std::logic_error("Snakes and Ladders rules: the pawn no longer stands where the move starts");
    switch (move.Type) {
    case SnakeLadderMove::Kind::Skip:
    case SnakeLadderMove::Kind::Stay:
        return;
    case SnakeLadderMove::Kind::ToWaitingBlock:
        if (move.From != Board::START_BLOCK)
            throw std::logic_error("Snakes and Ladders rules: only a pawn on the start block goes to wait");
        _places[static_cast<size_t>(move.Seat)] = Board::WAITING_BLOCK;
        return;
    case SnakeLadderMove::Kind::Walk:
        if (move.From == Board::START_BLOCK || move.To < move.From || move.To > Board::SQUARE_COUNT)
            throw std::logic_error("Snakes and Ladders rules: the walk does not fit the pawn");
        WalkTo(move.Seat, move.To);
        return;
    }
}

// Serves both Apply and relayed moves, so it checks the square but not the distance or direction.
void SnakeLadderState::WalkTo(int seat, int square) {
    CheckSeat(seat);
    if (!Board::IsSquare(square))
        throw std::invalid_argument("Snakes and Ladders rules: square " + std::to_string(square) +
                                    " is not one of 1 to 100");
    _places[static_cast<size_t>(seat)] = square;
    TakeScores();
    // Only the first arrival counts; a later pawn on 100 leaves the winner as it is.
    if (square == Board::SQUARE_COUNT && _winner < 0) _winner = seat;
}

void SnakeLadderState::TakeScores() {
    // Takes all seats, not just the walker. A pawn that a ladder carried from 4 to 14 still scores
    // 4 until the next walk of any pawn, which makes it 14.
    for (int s = 0; s < _playerCount; ++s)
        _scores[static_cast<size_t>(s)] = std::max(0, _places[static_cast<size_t>(s)]);
}

std::vector<int> SnakeLadderState::SquaresToPass(int seat, int target) const {
    // Ask before the move is applied, as afterwards the pawn already stands on the target and the
    // list is empty. From 97 to 100 it gives 98, 99 and 100.
    const int from = std::max(0, PlaceOf(seat));
    std::vector<int> squares;
    for (int n = from + 1; n <= std::min(target, Board::SQUARE_COUNT); ++n)
        squares.push_back(n);
    return squares;
}

std::vector<PawnJump> SnakeLadderState::ApplyJumps() {
    std::vector<PawnJump> jumps;
    for (int s = 0; s < _playerCount; ++s) {
        auto& place = _places[static_cast<size_t>(s)];
        // One lookup for each pawn: the end of a jump is not looked up again in the same call.
        if (const auto jump = _preset->JumpFrom(place)) {
            place = jump->To;
            jumps.push_back({s, jump->From, jump->To});
        }
    }
    return jumps;
}

} // namespace Games::SnakeAndLadder
