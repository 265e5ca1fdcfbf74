#pragma once
#include "games/ludo/LudoBoard.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Games::Ludo {

// A token of the match: the seat that owns it (its colour) and its number among that seat's four.
struct LudoToken {
    int Seat = -1;
    int Token = -1;
    friend bool operator==(const LudoToken&, const LudoToken&) = default;
};

// One legal move for a roll.
struct LudoMove {
    LudoToken Mover;
    int From = -1; // position index
    int To = -1;
    bool LeavesHome = false;
    std::optional<LudoToken> Captured; // the token of another seat standing on To
    friend bool operator==(const LudoMove&, const LudoMove&) = default;
};

// The legal moves of one roll; a seat has four tokens, so at most four.
class LudoMoves {
public:
    int size() const { return _count; }
    bool empty() const { return _count == 0; }
    const LudoMove& operator[](int i) const { return _items[static_cast<size_t>(i)]; }
    const LudoMove* begin() const { return _items.data(); }
    const LudoMove* end() const { return _items.data() + _count; }
    void push_back(const LudoMove& move) { _items[static_cast<size_t>(_count++)] = move; }

private:
    std::array<LudoMove, LudoBoard::TOKENS_PER_COLOR> _items{};
    int _count = 0;
};

// What a placement did: whether the token moved, the squares it walked, and what else happened.
struct MoveOutcome {
    bool Moved = false; // false when the token already stood there
    // The squares walked to a target on the token's path: after its place (from home: from the start
    // square), up to and including the target. Empty for a home spot. A view of the board's path.
    std::span<const int> Walk;
    std::optional<LudoToken> Captured; // sent home...
    int CapturedTo = -1;               // ...to this home spot
    bool ReachedGoal = false;
};

// The rules of Ludo on a board, without views, sockets or timers. Seat s plays colour s; tokens start on
// their colour's home spots and leave home only on a six, onto the start square; a token walks its colour's
// path and reaches the goal only with the exact number; landing on another seat's token sends that token to
// its colour's first free home spot (never on the mover's own goal, where tokens stack); a token of the same
// seat blocks the square. A six gives the same seat another roll. A seat's score is its tokens on the goal;
// the match is over when a seat has all four there.
class LudoState {
public:
    // Every token of the seats in play on its home spot; seat 0 on turn. playerCount is 2 to 4.
    LudoState(std::shared_ptr<const LudoBoard> board, int playerCount);

    const LudoBoard& Board() const { return *_board; }
    int PlayerCount() const { return _playerCount; }
    int Turn() const { return _turn; }
    void SetTurn(int seat);

    // Where a token stands (a home spot or a square of its path).
    int PositionOf(LudoToken token) const;
    // The token is in its colour's home list.
    bool IsAtHome(LudoToken token) const;
    // The token stands on its colour's goal; it never moves again.
    bool HasReachedEnd(LudoToken token) const;
    // The seat's tokens at home, in the order they arrived there.
    std::span<const int8_t> HomeList(int seat) const;
    // The token on a position; none when it is free. Goal squares hold any number and report none.
    std::optional<LudoToken> OccupantOf(int index) const;

    int Score(int seat) const;
    bool IsOver() const { return _winner >= 0; }
    // The first seat with four tokens on its goal; -1 while there is none.
    int Winner() const { return _winner; }

    // Where the token would land with the number: the start square from home, whatever the number;
    // otherwise the square that many places further along its path, none past the goal.
    std::optional<int> Target(LudoToken token, int diceNumber) const;
    // The moves of a seat for the number: on a six, every home token when the start square is not held by
    // the seat's own token; then every token on the board whose target is free, the goal, or held by
    // another seat. Home tokens come first, in home-list order, then the others by number. None once the
    // match is over. A pure query: whose turn it is stays the caller's business.
    LudoMoves LegalMoves(int seat, int diceNumber) const;
    // The squares a token walks over to reach a target on its path: after its place, up to and including
    // the target; from home the walk starts at the start square. Empty for a home spot.
    std::vector<int> PositionsToPass(LudoToken token, int target) const;

    // Plays a move of LegalMoves for the seat on turn (throws std::logic_error for a move the state no
    // longer allows).
    MoveOutcome Apply(const LudoMove& move);
    // Puts a token on a square of its path or on one of its home spots, the way a relayed move does: a
    // token of another seat there goes home first, unless the square is the mover's goal. Throws
    // std::invalid_argument for a position that its colour never uses, a square held by its own seat, or a
    // token that has reached its goal. Moving a token where it already stands changes nothing.
    MoveOutcome MoveToken(LudoToken token, int to);
    // The first home spot of the seat's colour that no token occupies.
    int FirstFreeHomeSpot(int seat) const;

    // Ends the turn after a roll: the same seat again after a six, else the next seat. Returns the seat.
    int EndTurn(int diceNumber);
    int NextSeat(int seat) const { return (seat + 1) % _playerCount; }

private:
    static constexpr int8_t NONE = -1;
    void CheckSeat(int seat) const;
    void CheckToken(LudoToken token) const;
    static void CheckDice(int diceNumber);
    TokenColor ColorOfSeat(int seat) const { return static_cast<TokenColor>(seat); }
    static int8_t Code(LudoToken t) {
        return static_cast<int8_t>(t.Seat * LudoBoard::TOKENS_PER_COLOR + t.Token);
    }
    static LudoToken Decode(int8_t code) {
        return {code / LudoBoard::TOKENS_PER_COLOR, code % LudoBoard::TOKENS_PER_COLOR};
    }
    void Place(LudoToken token, int to);
    void RemoveFromHome(LudoToken token);

    std::shared_ptr<const LudoBoard> _board;
    int _playerCount = 0;
    int _turn = 0;
    int _winner = -1;
    std::array<std::array<int16_t, LudoBoard::TOKENS_PER_COLOR>, LudoBoard::COLOR_COUNT> _positions{};
    std::array<std::array<int8_t, LudoBoard::TOKENS_PER_COLOR>, LudoBoard::COLOR_COUNT> _homeList{};
    std::array<int8_t, LudoBoard::COLOR_COUNT> _homeCount{};
    std::array<int8_t, LudoBoard::COLOR_COUNT> _score{};
    std::vector<int8_t> _occupant; // per position; goals are never recorded
};

} // namespace Games::Ludo
