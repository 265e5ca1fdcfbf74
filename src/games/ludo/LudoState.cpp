/*
 * Keeps a Ludo match in three linked records: where each token stands, which token holds each
 * square, and each seat's tokens at home in arrival order. Place is the step that changes all
 * three together after construction, so other code should move tokens through it. LegalMoves and
 * Target read the state, Apply checks a chosen move against it and hands over to MoveToken, and
 * MoveToken handles captures, score and winner. The turn is separate: moving a token leaves it
 * alone, and the caller passes it on with EndTurn.
 */
#include "games/ludo/LudoState.h"

#include <stdexcept>
#include <string>

namespace Games::Ludo {

namespace {
std::string Name(TokenColor color) {
    return std::string(LudoBoard::ColorName(color));
}
} // namespace

LudoState::LudoState(std::shared_ptr<const LudoBoard> board, int playerCount)
    : _board(std::move(board)), _playerCount(playerCount) {
    // The member is tested because the parameter has already been moved from.
    if (!_board) throw std::invalid_argument("Ludo rules: a match needs a board");
    if (playerCount < 2 || playerCount > LudoBoard::COLOR_COUNT)
        throw std::invalid_argument("Ludo rules: a match has 2 to 4 players, not " +
                                    std::to_string(playerCount));
    // Seats beyond playerCount keep position -1 and an empty home list; CheckSeat refuses them
    // later.
    _occupant.assign(static_cast<size_t>(_board->PositionCount()), NONE);
    for (auto& seat : _positions)
        seat.fill(-1);
    for (auto& list : _homeList)
        list.fill(NONE);
    for (int s = 0; s < _playerCount; ++s) {
        const auto& spots = _board->HomeSpots(ColorOfSeat(s));
        for (int k = 0; k < LudoBoard::TOKENS_PER_COLOR; ++k) {
            _positions[s][k] = static_cast<int16_t>(spots[k]);
            // A token is stored as seat * 4 + number: seat 1, token 2 becomes 6, and Decode gives
            // back 6 / 4 = 1 and 6 % 4 = 2. Codes run from 0 to 15, so -1 is free to mean an empty
            // square.
            _occupant[spots[k]] = Code({s, k});
            _homeList[s][k] = static_cast<int8_t>(k);
        }
        _homeCount[s] = LudoBoard::TOKENS_PER_COLOR;
    }
}

void LudoState::CheckSeat(int seat) const {
    if (seat < 0 || seat >= _playerCount)
        throw std::out_of_range("Ludo rules: seat " + std::to_string(seat) + " is not in a match of " +
                                std::to_string(_playerCount));
}

void LudoState::CheckToken(LudoToken token) const {
    CheckSeat(token.Seat);
    if (token.Token < 0 || token.Token >= LudoBoard::TOKENS_PER_COLOR)
        throw std::out_of_range("Ludo rules: a seat has tokens 0 to 3, not " + std::to_string(token.Token));
}

void LudoState::CheckDice(int diceNumber) {
    if (diceNumber < 1 || diceNumber > 6)
        throw std::out_of_range("Ludo rules: a die shows 1 to 6, not " + std::to_string(diceNumber));
}

void LudoState::SetTurn(int seat) {
    CheckSeat(seat);
    _turn = seat;
}

int LudoState::PositionOf(LudoToken token) const {
    CheckToken(token);
    return _positions[token.Seat][token.Token];
}

bool LudoState::IsAtHome(LudoToken token) const {
    CheckToken(token);
    // The answer comes from the home list, not from the position, and Place relies on that while
    // it updates the two in turn.
    for (int i = 0; i < _homeCount[token.Seat]; ++i)
        if (_homeList[token.Seat][i] == token.Token) return true;
    return false;
}

bool LudoState::HasReachedEnd(LudoToken token) const {
    return PositionOf(token) == _board->Goal(ColorOfSeat(token.Seat));
}

std::span<const int8_t> LudoState::HomeList(int seat) const {
    CheckSeat(seat);
    // A view of the live array: moving a token out of home shifts the entries, so a caller must
    // not move this seat's tokens while looping over it.
    return {_homeList[seat].data(), static_cast<size_t>(_homeCount[seat])};
}

std::optional<LudoToken> LudoState::OccupantOf(int index) const {
    if (!_board->IsValidIndex(index))
        throw std::out_of_range("Ludo rules: position " + std::to_string(index) + " is not on the board");
    const int8_t code = _occupant[index];
    if (code == NONE) return std::nullopt;
    return Decode(code);
}

int LudoState::Score(int seat) const {
    CheckSeat(seat);
    return _score[seat];
}

std::optional<int> LudoState::Target(LudoToken token, int diceNumber) const {
    CheckDice(diceNumber);
    const TokenColor color = ColorOfSeat(token.Seat);
    // IsAtHome also validates the token, so the array lookups below get a seat and number in
    // range.
    if (IsAtHome(token)) return _board->Start(color);
    const int place = _board->PlaceInPath(color, _positions[token.Seat][token.Token]);
    // The goal is the last place, so the roll must not overshoot it. On a path of 57 squares a
    // token at place 53 reaches the goal, place 56, with a 3 and has no target with a 4.
    if (place < 0 || place + diceNumber >= _board->PathLength(color)) return std::nullopt;
    return _board->Path(color)[place + diceNumber];
}

LudoMoves LudoState::LegalMoves(int seat, int diceNumber) const {
    CheckSeat(seat);
    CheckDice(diceNumber);
    LudoMoves moves;
    if (IsOver()) return moves;
    const TokenColor color = ColorOfSeat(seat);
    const auto& path = _board->Path(color);
    const int length = static_cast<int>(path.size());
    const int goal = path.back();

    if (diceNumber == 6) {
        const int start = path.front();
        const int8_t held = _occupant[start];
        // The seat's own token on the start square blocks every home token. Another seat's token
        // there is captured by whichever home token leaves, so all these moves carry the same
        // capture.
        if (held == NONE || Decode(held).Seat != seat) {
            std::optional<LudoToken> captured;
            if (held != NONE) captured = Decode(held);
            for (int i = 0; i < _homeCount[seat]; ++i) {
                const int k = _homeList[seat][i];
                moves.push_back({{seat, k}, _positions[seat][k], start, true, captured});
            }
        }
    }
    for (int k = 0; k < LudoBoard::TOKENS_PER_COLOR; ++k) {
        const int from = _positions[seat][k];
        // Skipping home tokens here keeps it to one move per token, which the fixed four-item
        // LudoMoves depends on, as its push_back checks no bound.
        if (from == goal || IsAtHome({seat, k})) continue;
        const int place = _board->PlaceInPath(color, from);
        if (place < 0 || place + diceNumber >= length) continue;
        const int to = path[place + diceNumber];
        // Goals are never recorded as occupied, so this case is settled before the occupant is
        // looked up.
        if (to == goal) {
            moves.push_back({{seat, k}, from, to, false, std::nullopt});
            continue;
        }
        const int8_t held = _occupant[to];
        if (held == NONE) {
            moves.push_back({{seat, k}, from, to, false, std::nullopt});
        } else if (Decode(held).Seat != seat) {
            moves.push_back({{seat, k}, from, to, false, Decode(held)});
        }
    }
    return moves;
}

std::vector<int> LudoState::PositionsToPass(LudoToken token, int target) const {
    const TokenColor color = ColorOfSeat(token.Seat);
    const int to = _board->PlaceInPath(color, target);
    std::vector<int> squares;
    if (to < 0) return squares;
    // A home token counts as place -1, so its walk begins at place 0, the start square.
    const int from = IsAtHome(token) ? -1 : _board->PlaceInPath(color, _positions[token.Seat][token.Token]);
    const auto& path = _board->Path(color);
    // From place 10 to place 13 this lists places 11, 12 and 13; a target at or behind the token
    // gives an empty list.
    for (int i = from + 1; i <= to; ++i)
        squares.push_back(path[i]);
    return squares;
}

MoveOutcome LudoState::Apply(const LudoMove& move) {
    CheckToken(move.Mover);
    if (move.Mover.Seat != _turn)
        throw std::logic_error("Ludo rules: seat " + std::to_string(move.Mover.Seat) + " is not on turn");
    if (_positions[move.Mover.Seat][move.Mover.Token] != move.From)
        throw std::logic_error("Ludo rules: the token no longer stands where the move starts");
    // The index is tested first so that a bad one gives this logic_error and not OccupantOf's
    // out_of_range. Comparing the optionals catches both a square taken since and a victim that
    // has left.
    if (!_board->IsValidIndex(move.To) || OccupantOf(move.To) != move.Captured)
        throw std::logic_error("Ludo rules: the move's target has changed");
    return MoveToken(move.Mover, move.To);
}

// All checks that can throw, including the search for the victim's home spot, come before the
// first Place, so a refused move leaves the state as it was.
MoveOutcome LudoState::MoveToken(LudoToken token, int to) {
    CheckToken(token);
    const TokenColor color = ColorOfSeat(token.Seat);
    if (!_board->IsHomeSpotOf(color, to) && _board->PlaceInPath(color, to) < 0)
        throw std::invalid_argument("Ludo rules: position " + std::to_string(to) + " is neither on the " +
                                    Name(color) + " path nor a " + Name(color) + " home spot");
    MoveOutcome outcome;
    const int from = _positions[token.Seat][token.Token];
    // This comes before the goal check, so a repeated move onto the goal changes nothing and does
    // not score twice.
    if (from == to) return outcome;
    const int goal = _board->Goal(color);
    if (from == goal) throw std::invalid_argument("Ludo rules: a token on its goal never moves again");
    std::span<const int> walk;
    if (const int toPlace = _board->PlaceInPath(color, to); toPlace >= 0) {
        const int fromPlace = IsAtHome(token) ? -1 : _board->PlaceInPath(color, from);
        // A move backwards along the path is still carried out, but with an empty walk. From place
        // 4 to place 7 the view starts at 5 and holds 3 squares; from home to the start square it
        // starts at 0 and holds 1.
        if (toPlace > fromPlace)
            walk = std::span<const int>(_board->Path(color))
                       .subspan(static_cast<size_t>(fromPlace + 1), static_cast<size_t>(toPlace - fromPlace));
    }
    if (to != goal) {
        const int8_t held = _occupant[to];
        if (held != NONE) {
            const LudoToken victim = Decode(held);
            if (victim.Seat == token.Seat)
                throw std::invalid_argument("Ludo rules: position " + std::to_string(to) +
                                            " is held by a token of the same seat");
            // The victim stands away from home, so its three fellow tokens can fill at most three
            // of the four spots.
            const int spot = FirstFreeHomeSpot(victim.Seat);
            Place(victim, spot);
            outcome.Captured = victim;
            outcome.CapturedTo = spot;
        }
    }
    Place(token, to);
    outcome.Moved = true;
    outcome.Walk = walk;
    if (to == goal) {
        outcome.ReachedGoal = true;
        // The winner is set once; a seat that brings its fourth token in later does not replace
        // it.
        if (++_score[token.Seat] == LudoBoard::TOKENS_PER_COLOR && _winner < 0) _winner = token.Seat;
    }
    return outcome;
}

int LudoState::FirstFreeHomeSpot(int seat) const {
    CheckSeat(seat);
    const TokenColor color = ColorOfSeat(seat);
    // Spots are tried in the board's order, so with the first and third free the first is taken.
    for (int spot : _board->HomeSpots(color))
        if (_occupant[spot] == NONE) return spot;
    throw std::runtime_error("Ludo rules: there is no free " + Name(color) + " home spot");
}

void LudoState::Place(LudoToken token, int to) {
    const int from = _positions[token.Seat][token.Token];
    // the old square is freed only while it still knows this token
    if (_board->IsValidIndex(from) && _occupant[from] == Code(token)) _occupant[from] = NONE;
    _positions[token.Seat][token.Token] = static_cast<int16_t>(to);
    const TokenColor color = ColorOfSeat(token.Seat);
    if (to != _board->Goal(color)) _occupant[to] = Code(token);
    // The position has changed by now but the home list has not, so IsAtHome still tells where the
    // token came from. A captured token joins the end of the list; one moved between home spots
    // keeps its place in it.
    if (_board->IsHomeSpotOf(color, to)) {
        if (!IsAtHome(token))
            _homeList[token.Seat][_homeCount[token.Seat]++] = static_cast<int8_t>(token.Token);
    } else {
        RemoveFromHome(token);
    }
}

void LudoState::RemoveFromHome(LudoToken token) {
    auto& list = _homeList[token.Seat];
    int8_t& count = _homeCount[token.Seat];
    // Later entries close the gap to keep arrival order: removing 1 from 0, 1, 2, 3 leaves 0, 2,
    // 3. A token not in the list, such as one already on the path, changes nothing.
    for (int i = 0; i < count; ++i) {
        if (list[i] != token.Token) continue;
        for (int j = i + 1; j < count; ++j)
            list[j - 1] = list[j];
        list[--count] = NONE;
        return;
    }
}

int LudoState::EndTurn(int diceNumber) {
    CheckDice(diceNumber);
    // With three players, seat 2 rolling a 4 passes to (2 + 1) % 3 = 0; rolling a 6 keeps seat 2
    // on turn.
    if (diceNumber != 6) _turn = NextSeat(_turn);
    return _turn;
}

} // namespace Games::Ludo
