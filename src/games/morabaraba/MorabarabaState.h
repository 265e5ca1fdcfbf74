#pragma once
#include "games/morabaraba/MorabarabaBoard.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Games::Morabaraba::Enums {
// The phase of a match. It never travels on the wire.
enum class Phase { Waiting = 0, Placing = 1, Moving = 2, Finished = 3 };
} // namespace Games::Morabaraba::Enums

namespace Games::Morabaraba {

// One move along the board or, with three cows or fewer, a fly.
struct CowMove {
    int From = 0;
    int To = 0;
    friend bool operator==(const CowMove&, const CowMove&) = default;
};

// What a placement or a move did.
struct MoveOutcome {
    // The lines that became mills, in the board's order; the first one gives the shot.
    std::vector<int> CompletedMills;
    bool MadeMill() const { return !CompletedMills.empty(); }
};

// The rules of Morabaraba for two seats, without views, sockets or timers. Each seat places its cows from
// its base onto free points, then moves them to adjacent free points (with three cows or fewer, to any free
// point). Three own cows on a line that has not been counted yet make a mill, and its owner shoots one of
// the other seat's cows on the board, any of them. A counted line counts again only after a cow moved onto
// one of its points or a cow on one of its points was shot; placing never clears it. A seat's score is the
// number of cows it shot. The match is over when a seat has fewer than three cows, waiting ones included;
// the two other ends (the local player cannot move, ten moves at three against three) are for the caller
// to test at a turn change with CanMoveAnyCow and ThreeCowsMoveCount.
//
// The state does not keep the turn: every query and step takes the seat it is about. The caller decides
// whose turn it is, and a mill's owner shoots before the turn passes.
class MorabarabaState {
public:
    using Phase = Enums::Phase;
    static constexpr int SEATS = 2;
    static constexpr int NO_SEAT = -1;

    // Both bases full with the given numbers of cows (0 or more), the board empty, phase Placing. The phase
    // and the cow count are tested after each step, as the match does, not here.
    MorabarabaState(std::shared_ptr<const MorabarabaBoard> board, int cowsSeat0, int cowsSeat1);

    const MorabarabaBoard& Board() const { return *_board; }
    Phase CurrentPhase() const { return _phase; }
    bool IsOver() const { return _phase == Phase::Finished; }

    // The seat whose cow stands on the point; NO_SEAT for a free point or an id not on the board.
    int OccupantOf(int point) const;
    bool IsFree(int point) const { return _board->IsPoint(point) && OccupantOf(point) == NO_SEAT; }
    int InBase(int seat) const { return _inBase[Index(seat)]; }
    int OnBoard(int seat) const { return _onBoard[Index(seat)]; }
    // Every cow of the seat that has not been shot.
    int Cows(int seat) const { return InBase(seat) + OnBoard(seat); }
    int Score(int seat) const { return _score[Index(seat)]; }
    // The line has been counted as a mill and not cleared since.
    bool IsMillFlagged(int line) const;
    // The seat whose mill waits for its shot; NO_SEAT otherwise.
    int PendingShot() const { return _pendingShot; }
    // Moves made while both seats have exactly three cows, since the last shot.
    int ThreeCowsMoveCount() const { return _threeCowsMoveCount; }

    // The seat may fly: three cows or fewer.
    bool CanFly(int seat) const { return Cows(seat) <= 3; }
    // The free points the seat may place on: every free point while it is placing and has a waiting cow.
    std::vector<int> LegalPlacements(int seat) const;
    // The seat's moves in Moving: each own cow on the board, by point, to its free adjacent points in the
    // board's order, or, when the seat may fly, to every free point.
    std::vector<CowMove> LegalMoves(int seat) const;
    bool IsLegalMove(int seat, CowMove move) const;
    // The points of the other seat's cows on the board, in point order; cows in mills included.
    std::vector<int> ShootTargets(int seat) const;
    // In Moving, whether the seat has a move: a cow with a free adjacent point, or, when it may fly, any
    // free point. True outside Moving.
    bool CanMoveAnyCow(int seat) const;
    // The seat with the higher score; NO_SEAT when the scores are equal.
    int Leader() const;

    // A cow of the seat's base onto a free point. Throws std::invalid_argument for a point not on the board
    // or taken, a seat without a waiting cow, or a finished match. Any pending shot is dropped first.
    MoveOutcome Place(int seat, int point);
    // The seat's cow from one point to a free one, adjacent or not (a relayed move is applied as it comes;
    // taps test IsLegalMove first). Throws std::invalid_argument outside Moving, for points not on the board, a `from`
    // without a cow of the seat, a taken `to`, or a finished match. Any pending shot is dropped first.
    MoveOutcome Move(int seat, CowMove move);
    // The seat shoots the other seat's cow on the point: the cow is removed, the seat scores, the lines
    // through the point are cleared. Throws std::invalid_argument for a point without a cow of the other
    // seat, or a finished match.
    void Shoot(int seat, int point);
    // The pending shot is lost (the turn ran out).
    void ForgetShot() { _pendingShot = NO_SEAT; }

private:
    static int Index(int seat);
    static int Other(int seat) { return 1 - seat; }
    MoveOutcome DetectMills(int seat);
    void CheckForChangePhase();
    void CheckPlayable() const;
    void ClearLinesThrough(int point);

    std::shared_ptr<const MorabarabaBoard> _board;
    std::vector<int8_t> _occupant; // per point index
    std::vector<bool> _flagged;    // per line
    std::array<int, SEATS> _inBase{};
    std::array<int, SEATS> _onBoard{};
    std::array<int, SEATS> _score{};
    int _pendingShot = NO_SEAT;
    int _threeCowsMoveCount = 0;
    Phase _phase = Phase::Placing;
};

} // namespace Games::Morabaraba
