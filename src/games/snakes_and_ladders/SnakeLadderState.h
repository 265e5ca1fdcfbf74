#pragma once
#include "games/snakes_and_ladders/SnakeLadderBoard.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Games::SnakeAndLadder {

// What one roll does to the pawn of a seat.
struct SnakeLadderMove {
    enum class Kind {
        Skip,           // nothing moves and the turn passes
        Stay,           // a six that would pass the last square: nothing moves, the same seat rolls again
        ToWaitingBlock, // a six on the start block: the pawn waits for its first walk, the seat rolls again
        Walk,           // the pawn walks to To
    };
    Kind Type = Kind::Skip;
    int Seat = -1;
    int From = SnakeLadderBoard::START_BLOCK;
    int To = SnakeLadderBoard::START_BLOCK;
    bool RollsAgain = false; // the roll was a six
    friend bool operator==(const SnakeLadderMove&, const SnakeLadderMove&) = default;
};

// A pawn that a snake or a ladder moved.
struct PawnJump {
    int Seat = -1;
    int From = 0;
    int To = 0;
    friend bool operator==(const PawnJump&, const PawnJump&) = default;
};

// The rules of Snakes and Ladders on a board and one of its presets, without views, sockets or timers. Each
// seat has one pawn on the start block; a six puts it on the waiting block and the next roll on the square
// of that number; from then on it walks forward by the number, but only while the sum stays at or below
// 100. A six gives the same seat another roll. After a walk every pawn standing on a ladder's foot or a
// snake's mouth goes to the other end (ApplyJumps, which the match calls a second after the walk). A seat's
// score is the square of its pawn, taken after every walk of any pawn and not refreshed by the jumps; the
// first pawn to reach 100 wins. No query changes whose turn it is: the caller keeps the turn.
class SnakeLadderState {
public:
    // Every pawn on the start block. Throws std::invalid_argument without a board, for a preset the board
    // does not have, or for a player count outside 2 to 4.
    SnakeLadderState(std::shared_ptr<const SnakeLadderBoard> board, std::string_view presetId, int playerCount);

    const SnakeLadderBoard& Board() const { return *_board; }
    const PresetLayout& Preset() const { return *_preset; }
    int PlayerCount() const { return _playerCount; }

    // Where the seat's pawn stands: START_BLOCK, WAITING_BLOCK or a square 1 to 100.
    int PlaceOf(int seat) const;
    // The square the seat's pawn stood on after the last walk of any pawn; 0 on a block.
    int Score(int seat) const;
    bool IsOver() const { return _winner >= 0; }
    // The first seat whose pawn reached square 100; -1 while there is none.
    int Winner() const { return _winner; }

    // The square a walk of the number reaches: none for a pawn on a block or when it would pass 100.
    std::optional<int> Target(int seat, int number) const;
    // What the roll of the number does to the seat's pawn. Nothing moves once the match is over.
    SnakeLadderMove LegalMove(int seat, int number) const;
    // Plays a move of LegalMove; throws std::logic_error for a move the state no longer allows.
    void Apply(const SnakeLadderMove& move);
    // The walk of a relayed move: the pawn walks from where it stands to the square and the scores are
    // taken. Throws std::invalid_argument for a square outside 1 to 100.
    void WalkTo(int seat, int square);
    // The squares a walk to the target passes: after the pawn's square (from square 1 off a block), up to
    // and including the target. Empty for a target at or behind the pawn.
    std::vector<int> SquaresToPass(int seat, int target) const;
    // Every pawn standing on a ladder's foot or a snake's mouth goes to its other end, in seat order.
    std::vector<PawnJump> ApplyJumps();

    int NextSeat(int seat) const;

private:
    void CheckSeat(int seat) const;
    static void CheckDice(int number);
    void TakeScores();

    std::shared_ptr<const SnakeLadderBoard> _board;
    const PresetLayout* _preset = nullptr;
    int _playerCount = 0;
    int _winner = -1;
    std::array<int, SnakeLadderBoard::MAX_PAWNS> _places{};
    std::array<int, SnakeLadderBoard::MAX_PAWNS> _scores{};
};

} // namespace Games::SnakeAndLadder
