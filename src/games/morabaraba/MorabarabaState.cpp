/*
 * Keeps the rules of a match as plain numbers: the seat on each point, the cows and score of each
 * seat, and a flag for each mill line already counted. Place, Move and Shoot make all their checks
 * before the first write, so a refused call leaves the state as it was. Each then updates the
 * board, the mill flags and last the phase. Whose turn it is and whether a shot has been earned
 * are left to the caller.
 */
#include "games/morabaraba/MorabarabaState.h"

#include <stdexcept>
#include <string>

namespace Games::Morabaraba {

namespace {
[[noreturn]] void Refuse(const std::string& why) {
    throw std::invalid_argument("Morabaraba: " + why);
}
} // namespace

MorabarabaState::MorabarabaState(std::shared_ptr<const MorabarabaBoard> board, int cowsSeat0, int cowsSeat1)
    : _board(std::move(board)) {
    if (!_board) throw std::invalid_argument("Morabaraba: a state needs a board");
    if (cowsSeat0 < 0 || cowsSeat1 < 0) Refuse("a seat cannot start with fewer than 0 cows");
    _occupant.assign(static_cast<size_t>(_board->PointCount()), NO_SEAT);
    // A set flag means that the line has already been rewarded and is skipped by DetectMills until
    // it is cleared.
    _flagged.assign(_board->Mills().size(), false);
    _inBase = {cowsSeat0, cowsSeat1};
}

// Returns the seat unchanged, so the result can index the per-seat arrays directly.
int MorabarabaState::Index(int seat) {
    if (seat != 0 && seat != 1) throw std::out_of_range("Morabaraba: seat " + std::to_string(seat));
    return seat;
}

// NO_SEAT stands for both an empty point and an id off the board, which is why Place and Move test
// IsPoint separately.
int MorabarabaState::OccupantOf(int point) const {
    return _board->IsPoint(point) ? _occupant[static_cast<size_t>(point - 1)] : NO_SEAT;
}

bool MorabarabaState::IsMillFlagged(int line) const {
    return line >= 0 && line < static_cast<int>(_flagged.size()) && _flagged[static_cast<size_t>(line)];
}

std::vector<int> MorabarabaState::LegalPlacements(int seat) const {
    std::vector<int> points;
    if (_phase != Phase::Placing || InBase(seat) == 0) return points;
    for (int p = 1; p <= _board->PointCount(); ++p)
        if (IsFree(p)) points.push_back(p);
    return points;
}

std::vector<CowMove> MorabarabaState::LegalMoves(int seat) const {
    std::vector<CowMove> moves;
    if (_phase != Phase::Moving) return moves;
    const bool flying = CanFly(seat);
    for (int from = 1; from <= _board->PointCount(); ++from) {
        if (OccupantOf(from) != seat) continue;
        // A flying seat may go from any of its cows to any free point: 3 cows and 16 free points
        // give 48 moves.
        if (flying) {
            for (int to = 1; to <= _board->PointCount(); ++to)
                if (IsFree(to)) moves.push_back({from, to});
        } else {
            for (int to : _board->PointAt(from).Adjacent)
                if (IsFree(to)) moves.push_back({from, to});
        }
    }
    return moves;
}

bool MorabarabaState::IsLegalMove(int seat, CowMove move) const {
    if (_phase != Phase::Moving || OccupantOf(move.From) != seat || !IsFree(move.To)) return false;
    return CanFly(seat) || _board->AreAdjacent(move.From, move.To);
}

// Every cow of the other seat is a target, including those standing in a mill.
std::vector<int> MorabarabaState::ShootTargets(int seat) const {
    std::vector<int> points;
    const int other = Other(Index(seat));
    for (int p = 1; p <= _board->PointCount(); ++p)
        if (OccupantOf(p) == other) points.push_back(p);
    return points;
}

bool MorabarabaState::CanMoveAnyCow(int seat) const {
    // Outside the moving phase the answer is true, so a seat is not taken for blocked while cows
    // are still being placed.
    if (_phase != Phase::Moving) return true;
    if (OnBoard(seat) == 0) return false;
    if (CanFly(seat)) {
        // The seat has a cow on the board at this point, so one free point is enough for a flying
        // move.
        for (int p = 1; p <= _board->PointCount(); ++p)
            if (IsFree(p)) return true;
        return false;
    }
    for (int from = 1; from <= _board->PointCount(); ++from) {
        if (OccupantOf(from) != seat) continue;
        for (int to : _board->PointAt(from).Adjacent)
            if (IsFree(to)) return true;
    }
    return false;
}

int MorabarabaState::Leader() const {
    if (_score[0] == _score[1]) return NO_SEAT;
    return _score[0] > _score[1] ? 0 : 1;
}

void MorabarabaState::CheckPlayable() const {
    if (_phase == Phase::Finished) Refuse("the match is over");
}

MoveOutcome MorabarabaState::Place(int seat, int point) {
    const int s = Index(seat);
    CheckPlayable();
    if (!_board->IsPoint(point)) Refuse("point " + std::to_string(point) + " is not on the board");
    if (!IsFree(point)) Refuse("point " + std::to_string(point) + " is taken");
    if (_inBase[s] == 0) Refuse("seat " + std::to_string(s) + " has no cow left to place");
    // One cow passes from the base count to the board count, so their sum stays the same.
    --_inBase[s];
    ++_onBoard[s];
    _occupant[static_cast<size_t>(point - 1)] = static_cast<int8_t>(s);
    auto outcome = DetectMills(s);
    CheckForChangePhase();
    return outcome;
}

MoveOutcome MorabarabaState::Move(int seat, CowMove move) {
    const int s = Index(seat);
    CheckPlayable();
    if (_phase != Phase::Moving) Refuse("cows move only once both bases are empty");
    if (!_board->IsPoint(move.From) || !_board->IsPoint(move.To))
        Refuse("a move from " + std::to_string(move.From) + " to " + std::to_string(move.To) +
               " leaves the board");
    if (OccupantOf(move.From) != s)
        Refuse("point " + std::to_string(move.From) + " holds no cow of seat " + std::to_string(s));
    if (!IsFree(move.To)) Refuse("point " + std::to_string(move.To) + " is taken");
    // The old point is emptied before mills are looked for; otherwise a line through it could
    // still seem complete.
    _occupant[static_cast<size_t>(move.From - 1)] = NO_SEAT;
    _occupant[static_cast<size_t>(move.To - 1)] = static_cast<int8_t>(s);
    // a cow moving onto a line makes it count again; leaving a line does not
    ClearLinesThrough(move.To);
    // Counts moves made while both seats have exactly three cows; a shot sets it back to 0.
    if (Cows(0) == 3 && Cows(1) == 3) ++_threeCowsMoveCount;
    auto outcome = DetectMills(s);
    CheckForChangePhase();
    return outcome;
}

void MorabarabaState::Shoot(int seat, int point) {
    const int s = Index(seat);
    CheckPlayable();
    const int victim = Other(s);
    // A point off the board has no occupant, so this one test refuses it as well as empty points
    // and the shooter's own cows.
    if (OccupantOf(point) != victim)
        Refuse("point " + std::to_string(point) + " holds no cow of seat " + std::to_string(victim));
    _threeCowsMoveCount = 0;
    _occupant[static_cast<size_t>(point - 1)] = NO_SEAT;
    --_onBoard[victim];
    _pendingShot = NO_SEAT;
    ++_score[s];
    // A line that loses a cow must be able to count again once its owner refills it.
    ClearLinesThrough(point);
    CheckForChangePhase();
}

// Looks for lines held wholly by the seat and not yet flagged. Any earlier pending shot is dropped
// first, so it does not outlast the next placement or move. One cow can complete two lines at
// once: both are reported, but the seat is recorded for a single pending shot.
MoveOutcome MorabarabaState::DetectMills(int seat) {
    _pendingShot = NO_SEAT;
    MoveOutcome outcome;
    const auto& mills = _board->Mills();
    for (size_t i = 0; i < mills.size(); ++i) {
        if (_flagged[i]) continue;
        bool own = true;
        for (int p : mills[i])
            own = own && OccupantOf(p) == seat;
        if (!own) continue;
        // Without the flag, a mill that merely stays in place would be reported again after each
        // later move.
        _flagged[i] = true;
        outcome.CompletedMills.push_back(static_cast<int>(i));
    }
    if (outcome.MadeMill()) _pendingShot = seat;
    return outcome;
}

void MorabarabaState::ClearLinesThrough(int point) {
    for (int line : _board->MillsThrough(point))
        _flagged[static_cast<size_t>(line)] = false;
}

// The phase only goes forward. The test for fewer than three cows comes last, so it overrides a
// change to Moving made in the same call; a shot that takes a seat from 3 cows to 2 ends the
// match.
void MorabarabaState::CheckForChangePhase() {
    if (_inBase[0] == 0 && _inBase[1] == 0 && _phase == Phase::Placing) _phase = Phase::Moving;
    if (Cows(0) < 3 || Cows(1) < 3) _phase = Phase::Finished;
}

} // namespace Games::Morabaraba
