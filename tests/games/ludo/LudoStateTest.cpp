/*
 * Tests the rules and bookkeeping of a ludo match. A state is built on a shared board, tokens are
 * placed with MoveToken, and LegalMoves then lists what a seat may do with a rolled number; Apply
 * carries out one of those moves and EndTurn decides who plays next. Places are indexes into a
 * seat's own path, from 0 on its start square to 56 on its goal, while positions are numbers on
 * the whole board. ExpectConsistent compares the state's different views of the same tokens, and
 * the last test runs it throughout random matches.
 */
#include "games/ludo/LudoState.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <random>

using namespace Games::Ludo;

namespace {
// The engine is declared before the board, so it already exists when the board is loaded. The
// states made by Fresh share that one board but keep their own tokens, so several can live in one
// test.
struct LudoStateTest : ::testing::Test {
    Engine::Testing::TestEngine engine;
    std::shared_ptr<const LudoBoard> board = LudoBoard::Load();

    LudoState Fresh(int players = 4) { return LudoState(board, players); }
    const std::vector<int>& PathOf(int seat) const { return board->Path(static_cast<TokenColor>(seat)); }
    // Puts a token on a place of its path.
    void Put(LudoState& s, int seat, int token, int place) {
        // MoveToken asks for neither a rolled number nor the turn, which lets a test jump a token
        // straight from home to any place. The board's own rules still hold: a square held by the
        // same seat is refused.
        s.MoveToken({seat, token}, PathOf(seat)[place]);
    }
    static std::vector<LudoMove> List(const LudoMoves& moves) { return {moves.begin(), moves.end()}; }
};

// Everything the state says about itself agrees: squares know their tokens, home lists hold exactly the
// tokens on home spots, scores count the tokens on the goal.
void ExpectConsistent(const LudoState& s) {
    const auto& board = s.Board();
    // Counts the tokens on each position, leaving out those on a goal, where several may stand
    // together.
    std::vector<int> seen(board.PositionCount(), 0);
    for (int seat = 0; seat < s.PlayerCount(); ++seat) {
        const auto color = static_cast<TokenColor>(seat);
        int onGoal = 0;
        for (int k = 0; k < 4; ++k) {
            const int pos = s.PositionOf({seat, k});
            // A failed ASSERT leaves only this helper, not the calling test; a caller that must
            // stop has to check HasFatalFailure itself.
            ASSERT_TRUE(board.IsHomeSpotOf(color, pos) || board.PlaceInPath(color, pos) >= 0);
            EXPECT_EQ(s.IsAtHome({seat, k}), board.IsHomeSpotOf(color, pos));
            // A goal reports no occupant even with tokens on it, so these tokens are counted for
            // the score and skip the occupant check. The final loop then expects every goal to
            // look empty.
            if (pos == board.Goal(color)) {
                ++onGoal;
                continue;
            }
            // Looks the token up the other way round, from square to token. If two tokens shared a
            // square, at least one of them would fail here.
            EXPECT_EQ(s.OccupantOf(pos), (LudoToken{seat, k}));
            ++seen[pos];
        }
        EXPECT_EQ(s.Score(seat), onGoal);
        int atHome = 0;
        for (int k = 0; k < 4; ++k)
            atHome += s.IsAtHome({seat, k});
        EXPECT_EQ(static_cast<int>(s.HomeList(seat).size()), atHome);
    }
    for (int i = 0; i < board.PositionCount(); ++i) {
        EXPECT_LE(seen[i], 1) << i;
        if (seen[i] == 0) {
            EXPECT_FALSE(s.OccupantOf(i).has_value()) << i;
        }
    }
}
} // namespace

TEST_F(LudoStateTest, ATokenLeavesHomeOnlyOnASix) {
    for (int n = 1; n <= 6; ++n) {
        auto s = Fresh();
        auto moves = List(s.LegalMoves(s.Turn(), n));
        if (n < 6) {
            EXPECT_TRUE(moves.empty()) << n;
            continue;
        }
        ASSERT_EQ(moves.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(moves[k].Mover, (LudoToken{0, k}));
            // Blue's home spots are positions 0 to 3, so at the start token k stands on position
            // k.
            EXPECT_EQ(moves[k].From, k);
            EXPECT_EQ(moves[k].To, 16);
            EXPECT_TRUE(moves[k].LeavesHome);
            EXPECT_FALSE(moves[k].Captured);
        }
        // leaving home walks exactly one square: the start square
        EXPECT_EQ(s.PositionsToPass({0, 2}, 16), std::vector<int>{16});
    }
}

TEST_F(LudoStateTest, ASixReleasesHomeTokensUnlessTheSeatHoldsItsOwnStart) {
    struct Case {
        const char* what;
        int holderSeat; // -1: free
        size_t homeMoves;
    } cases[] = {{"free", -1, 3}, {"own token", 0, 0}, {"opponent", 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Fresh();
        // This leaves three tokens at home when the start is free or held by an opponent, hence 3
        // home moves. In the own token case token 1 stands on the start and blocks tokens 0 and 2,
        // hence 0.
        Put(s, 0, 3, 10); // a token of blue's on the board, away from the start
        if (c.holderSeat == 0) Put(s, 0, 1, 0);
        if (c.holderSeat == 2) s.MoveToken({2, 0}, 16);
        auto moves = List(s.LegalMoves(s.Turn(), 6));
        size_t home = 0;
        for (const auto& m : moves)
            if (m.LeavesHome) {
                ++home;
                EXPECT_EQ(m.To, 16);
                EXPECT_EQ(m.Captured.has_value(), c.holderSeat == 2);
                if (m.Captured) {
                    EXPECT_EQ(*m.Captured, (LudoToken{2, 0}));
                }
            }
        EXPECT_EQ(home, c.homeMoves);
        // home tokens come first, then the board tokens by number
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.back().Mover, (LudoToken{0, 3}));
        if (c.holderSeat == 0) {
            // Only the two tokens on the board can move: token 1 from place 0 to 6 and token 3
            // from place 10 to 16.
            ASSERT_EQ(moves.size(), 2u);
            EXPECT_EQ(moves[0].Mover, (LudoToken{0, 1}));
            EXPECT_EQ(moves[0].To, PathOf(0)[6]);
        }
    }
}

TEST_F(LudoStateTest, TheGoalTakesOnlyTheExactNumber) {
    struct Case {
        // The goal is place 56, so 54 + 2 lands on it, while 54 + 3 = 57 overshoots and gives no
        // target. There is no bouncing back.
        int place, n;
        int expectedPlace; // -1: no target
    } cases[] = {{54, 1, 55}, {54, 2, 56}, {54, 3, -1}, {54, 4, -1}, {54, 5, -1}, {54, 6, -1},
                 {51, 5, 56}, {51, 6, -1}, {49, 6, 55}, {0, 6, 6},   {45, 6, 51}};
    for (const auto& c : cases) {
        auto s = Fresh(2);
        Put(s, 0, 0, c.place);
        auto target = s.Target({0, 0}, c.n);
        auto moves = List(s.LegalMoves(s.Turn(), c.n));
        // Home tokens are listed before board tokens, and token 0 is the only one on the board, so
        // if it can move it is the last entry. For 54 + 6 the list holds just the three home
        // tokens and ends with token 3. The empty check must come first, as back() needs an
        // element.
        const bool movable = !moves.empty() && moves.back().Mover == LudoToken{0, 0};
        if (c.expectedPlace < 0) {
            EXPECT_FALSE(target) << c.place << "+" << c.n;
            EXPECT_FALSE(movable) << c.place << "+" << c.n;
        } else {
            EXPECT_EQ(target, PathOf(0)[c.expectedPlace]) << c.place << "+" << c.n;
            EXPECT_TRUE(movable) << c.place << "+" << c.n;
        }
    }
}

TEST_F(LudoStateTest, OwnTokensBlockASquareButStackOnTheGoal) {
    auto s = Fresh(2);
    Put(s, 0, 0, 10);
    Put(s, 0, 1, 13);
    auto moves = List(s.LegalMoves(s.Turn(), 3));
    ASSERT_EQ(moves.size(), 1u); // token 0 is blocked by token 1
    EXPECT_EQ(moves[0].Mover, (LudoToken{0, 1}));

    // Now token 2 is on the goal, token 0 on place 10, token 3 on 53 and token 1 on 55. With a 1,
    // token 1 may join token 2 on the goal, and token 2 itself has no move left.
    Put(s, 0, 2, 56);
    Put(s, 0, 3, 53);
    Put(s, 0, 1, 55);
    // The goal names no occupant, so a token standing there neither blocks an own token nor can be
    // captured.
    EXPECT_FALSE(s.OccupantOf(board->Goal(TokenColor::Blue)));
    moves = List(s.LegalMoves(s.Turn(), 1));
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].Mover, (LudoToken{0, 0}));
    EXPECT_EQ(moves[1].Mover, (LudoToken{0, 1}));
    EXPECT_EQ(moves[2].Mover, (LudoToken{0, 3}));
    EXPECT_EQ(moves[1].To, board->Goal(TokenColor::Blue));
    EXPECT_FALSE(moves[1].Captured);
    auto outcome = s.Apply(moves[1]);
    EXPECT_TRUE(outcome.ReachedGoal);
    EXPECT_FALSE(outcome.Captured);
    EXPECT_EQ(s.Score(0), 2);
    EXPECT_TRUE(s.HasReachedEnd({0, 1}));
    EXPECT_TRUE(s.HasReachedEnd({0, 2}));
    ExpectConsistent(s);
}

TEST_F(LudoStateTest, LandingOnAnotherSeatSendsItsTokenToItsFirstFreeHomeSpot) {
    auto s = Fresh(4);
    // green's token 0 and 1 out; token 1 stands on blue's path, five places after blue's token
    s.MoveToken({1, 0}, 29);
    // Blue's token stands on place 3 and green's token 1 on blue's place 5, so a 2 lands exactly
    // on it. Token 0 has left spot 4, which makes that green's first free spot.
    Put(s, 0, 0, 3);
    s.MoveToken({1, 1}, PathOf(0)[5]);
    EXPECT_EQ(std::vector<int>(s.HomeList(1).begin(), s.HomeList(1).end()), (std::vector<int>{2, 3}));
    auto moves = List(s.LegalMoves(s.Turn(), 2));
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_TRUE(moves[0].Captured);
    EXPECT_EQ(*moves[0].Captured, (LudoToken{1, 1}));
    auto outcome = s.Apply(moves[0]);
    EXPECT_EQ(outcome.Captured, (LudoToken{1, 1}));
    EXPECT_EQ(outcome.CapturedTo, 4); // green's first spot, freed by token 0, not token 1's own spot 5
    EXPECT_EQ(s.PositionOf({1, 1}), 4);
    EXPECT_EQ(s.OccupantOf(PathOf(0)[5]), (LudoToken{0, 0}));
    // back home, last in the home list: it is released last
    EXPECT_EQ(std::vector<int>(s.HomeList(1).begin(), s.HomeList(1).end()), (std::vector<int>{2, 3, 1}));
    s.SetTurn(1);
    // Place 10 keeps green's own start square free, otherwise the six below would release nobody.
    // The expected order is the home list 2, 3, 1, followed by the board token 0.
    s.MoveToken({1, 0}, PathOf(1)[10]);
    moves = List(s.LegalMoves(s.Turn(), 6));
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].Mover.Token, 2);
    EXPECT_EQ(moves[1].Mover.Token, 3);
    EXPECT_EQ(moves[2].Mover.Token, 1);
    EXPECT_EQ(moves[3].Mover.Token, 0);
    ExpectConsistent(s);
}

TEST_F(LudoStateTest, LeavingHomeOntoAnOpponentOnTheStartSquareCapturesIt) {
    auto s = Fresh(4);
    s.MoveToken({3, 2}, 55);
    s.MoveToken({3, 2}, 16); // yellow's token on blue's start
    auto moves = List(s.LegalMoves(s.Turn(), 6));
    ASSERT_EQ(moves.size(), 4u);
    auto outcome = s.Apply(moves[0]);
    EXPECT_EQ(outcome.Captured, (LudoToken{3, 2}));
    // The same rule as above, the first free spot, gives 14 here because the lower yellow spots
    // are taken.
    EXPECT_EQ(outcome.CapturedTo, 14); // the spot it left: yellow's others still stand on theirs
    EXPECT_TRUE(s.IsAtHome({3, 2}));
    EXPECT_EQ(s.OccupantOf(16), (LudoToken{0, 0}));
    EXPECT_FALSE(s.IsAtHome({0, 0}));
    // now the start is held by blue itself: a second six releases nobody
    for (const auto& m : s.LegalMoves(s.Turn(), 6))
        EXPECT_FALSE(m.LeavesHome);
    ExpectConsistent(s);
}

TEST_F(LudoStateTest, ASixGivesAnotherTurnAndOtherwiseTheNextSeatPlays) {
    struct Case {
        // The next seat wraps at the number of players in the match, not at four: with three
        // players seat 2 passes to seat 0. A six leaves the turn where it is.
        int players, seat, n, next;
    } cases[] = {{2, 0, 6, 0}, {2, 0, 5, 1}, {2, 1, 1, 0}, {4, 3, 6, 3},
                 {4, 3, 2, 0}, {4, 1, 4, 2}, {3, 2, 3, 0}, {3, 1, 6, 1}};
    for (const auto& c : cases) {
        auto s = Fresh(c.players);
        s.SetTurn(c.seat);
        EXPECT_EQ(s.EndTurn(c.n), c.next) << c.players << " players, seat " << c.seat << ", rolled " << c.n;
        EXPECT_EQ(s.Turn(), c.next);
    }
}

TEST_F(LudoStateTest, TheScoreIsTheTokensOnTheGoalAndFourEndTheMatch) {
    auto s = Fresh(2);
    s.SetTurn(1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(s.IsOver());
        // Place 50 is free again each time because the previous token has gone on to the goal; a
        // token left there would make this placement throw.
        Put(s, 1, k, 50);
        auto outcome = s.MoveToken({1, k}, board->Goal(TokenColor::Green));
        EXPECT_TRUE(outcome.ReachedGoal);
        EXPECT_EQ(s.Score(1), k + 1);
        EXPECT_EQ(s.Score(0), 0);
    }
    EXPECT_TRUE(s.IsOver());
    EXPECT_EQ(s.Winner(), 1);
    // It is still seat 1's turn, and all four of its tokens are on the goal, so even a six offers
    // nothing.
    EXPECT_TRUE(s.LegalMoves(s.Turn(), 6).empty());
    // a token on its goal never moves again, and putting it there again counts nothing
    EXPECT_THROW(s.MoveToken({1, 0}, PathOf(1)[3]), std::invalid_argument);
    s.MoveToken({1, 0}, board->Goal(TokenColor::Green));
    EXPECT_EQ(s.Score(1), 4);
    ExpectConsistent(s);
}

TEST_F(LudoStateTest, TheWalkCoversTheSquaresUpToTheTarget) {
    auto s = Fresh(2);
    Put(s, 0, 0, 3);
    const auto& path = PathOf(0);
    // The walk leaves out the square the token stands on and includes the target: from place 3 to
    // place 7 gives four squares.
    EXPECT_EQ(s.PositionsToPass({0, 0}, path[7]), (std::vector<int>{path[4], path[5], path[6], path[7]}));
    EXPECT_EQ(s.PositionsToPass({0, 1}, path[0]), (std::vector<int>{path[0]}));
    EXPECT_TRUE(s.PositionsToPass({0, 0}, 1).empty()); // to a home spot: no walk
    // into the column, past the square before the start
    Put(s, 0, 0, 48);
    // From place 48 the walk covers places 49 to 52. Position 67 is missing because it is the
    // square before blue's start, which is not on blue's path; blue turns into its column at 68
    // instead.
    EXPECT_EQ(s.PositionsToPass({0, 0}, path[52]), (std::vector<int>{65, 66, 68, 69}));

    // a move's outcome carries the same walk: along the path, out of home, to a home spot, nowhere
    struct Case {
        const char* what;
        LudoToken token;
        int to;
        std::vector<int> walk;
        // Needed beside the walk, because an empty walk has two meanings: a token sent home did
        // move, while one told to go where it already stands did not.
        bool moved;
    } cases[] = {
        {"along the path", {0, 0}, path[52], {65, 66, 68, 69}, true},
        {"out of home", {0, 1}, path[0], {path[0]}, true},
        {"back home", {0, 0}, 0, {}, true},
        {"where it stands", {0, 1}, path[0], {}, false},
    };
    // The cases share one state and build on each other, so their order matters. Token 0 goes from
    // place 48 to 52 and then home, and token 1 must reach the start in the second case to be
    // standing there in the last.
    for (const auto& c : cases) {
        const auto outcome = s.MoveToken(c.token, c.to);
        EXPECT_EQ(std::vector<int>(outcome.Walk.begin(), outcome.Walk.end()), c.walk) << c.what;
        EXPECT_EQ(outcome.Moved, c.moved) << c.what;
    }
}

TEST_F(LudoStateTest, PlacementsTheBoardDoesNotAllowAreRefused) {
    auto s = Fresh(2);
    Put(s, 0, 0, 5);
    Put(s, 0, 1, 9);
    struct Case {
        const char* what;
        // Token 2 is still at home on spot 2, which is why the last case, sending token 0 to spot
        // 2, is refused.
        LudoToken token;
        int to;
    } cases[] = {
        {"another colour's column", {0, 2}, 74},
        {"another colour's home spot", {0, 2}, 4},
        {"the square before the start", {0, 2}, 67},
        {"off the board", {0, 2}, 92},
        {"held by the same seat", {0, 0}, PathOf(0)[9]},
        {"an own home spot held by another own token", {0, 0}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(s.MoveToken(c.token, c.to), std::invalid_argument) << c.what;
        // Checked after each refusal, so a throw halfway through an update would be noticed.
        ExpectConsistent(s);
    }
    // a move to where the token stands changes nothing
    auto outcome = s.MoveToken({0, 0}, PathOf(0)[5]);
    EXPECT_FALSE(outcome.Captured);
    EXPECT_FALSE(outcome.ReachedGoal);
    EXPECT_EQ(s.OccupantOf(PathOf(0)[5]), (LudoToken{0, 0}));
    // a token sent home lands on the spot it is given
    s.MoveToken({0, 0}, 0);
    EXPECT_EQ(s.PositionOf({0, 0}), 0);
    EXPECT_TRUE(s.IsAtHome({0, 0}));
    ExpectConsistent(s);
}

TEST_F(LudoStateTest, NumbersSeatsAndStaleMovesOutsideTheRulesAreRefused) {
    EXPECT_THROW(LudoState(board, 1), std::invalid_argument);
    EXPECT_THROW(LudoState(board, 5), std::invalid_argument);
    EXPECT_THROW(LudoState(nullptr, 2), std::invalid_argument);
    auto s = Fresh(2);
    EXPECT_THROW(s.LegalMoves(s.Turn(), 0), std::out_of_range);
    EXPECT_THROW(s.LegalMoves(s.Turn(), 7), std::out_of_range);
    EXPECT_THROW(s.LegalMoves(2, 6), std::out_of_range); // no third seat
    EXPECT_THROW(s.EndTurn(-1), std::out_of_range);
    EXPECT_THROW(s.SetTurn(2), std::out_of_range);
    EXPECT_THROW(s.PositionOf({2, 0}), std::out_of_range); // no third seat in a match of two
    EXPECT_THROW(s.PositionOf({0, 4}), std::out_of_range);

    // The move is copied out of the returned list, so it can be kept and used again after the
    // state has changed.
    auto move = s.LegalMoves(s.Turn(), 6)[0];
    s.Apply(move);
    // EXPECT_THROW also accepts derived types, and both invalid_argument and out_of_range derive
    // from logic_error, so this check is looser than the ones above.
    EXPECT_THROW(s.Apply(move), std::logic_error); // the token has left home already
    s.SetTurn(1);
    // The move is legal for seat 1 when it is listed, and the turn is then handed back to seat 0.
    // Apply therefore has to compare the mover with the current turn and cannot rely on the move
    // having come from LegalMoves.
    auto other = s.LegalMoves(s.Turn(), 6)[0];
    s.SetTurn(0);
    EXPECT_THROW(s.Apply(other), std::logic_error); // not on turn
    ExpectConsistent(s);
}

TEST_F(LudoStateTest, RandomMatchesKeepTheStateConsistentAndEndWithAWinner) {
    // The fixed seed makes a failing match repeatable. The standard does not fix how
    // uniform_int_distribution maps the generator's numbers, so another standard library may play
    // different matches.
    std::mt19937 rng(20240601);
    for (int players : {2, 3, 4}) {
        for (int game = 0; game < 40; ++game) {
            LudoState s(board, players);
            int rolls = 0;
            while (!s.IsOver()) {
                // Turns a match that cannot finish into a failure instead of an endless loop.
                ASSERT_LT(++rolls, 20000) << "a match that never ends";
                const int n = std::uniform_int_distribution<int>(1, 6)(rng);
                // asking for another seat's moves leaves the turn alone
                const int turn = s.Turn();
                s.LegalMoves(s.NextSeat(turn), n);
                ASSERT_EQ(s.Turn(), turn);
                auto moves = s.LegalMoves(turn, n);
                if (!moves.empty()) {
                    const auto& move = moves[std::uniform_int_distribution<int>(0, moves.size() - 1)(rng)];
                    auto target = s.Target(move.Mover, n);
                    ASSERT_EQ(target, move.To);
                    // The walk must be asked for before Apply; afterwards the token already stands
                    // on the target and there would be nothing left to walk.
                    const auto walk = s.PositionsToPass(move.Mover, move.To);
                    const auto outcome = s.Apply(move);
                    ASSERT_TRUE(outcome.Moved);
                    ASSERT_EQ(std::vector<int>(outcome.Walk.begin(), outcome.Walk.end()), walk);
                }
                // The turn is passed even when the seat had no move, otherwise a seat with all its
                // tokens at home would keep rolling until a six. Once the match is over it is not
                // passed any more.
                if (!s.IsOver()) s.EndTurn(n);
                if (rolls % 25 == 0) ExpectConsistent(s);
                // Ends the whole test when an ASSERT inside ExpectConsistent has failed, since
                // that only returned from the helper.
                if (HasFatalFailure()) return;
            }
            ExpectConsistent(s);
            EXPECT_EQ(s.Score(s.Winner()), 4);
        }
    }
}
