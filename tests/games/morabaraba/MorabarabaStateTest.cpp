/*
 * Tests the rules of the game as the state keeps them: placing, moving, flying with three cows,
 * mills and the shots they earn, and the ways a match ends. Setup plays real placements to reach a
 * position, and the tests then make steps and read back the counts, the phase, the due shot and
 * the mill flags. The state checks whether a step fits the board but keeps no turns, so a test may
 * let one seat act twice. Ending a match for a blocked seat or for ten moves at three against
 * three is left to the caller; the last test plays that part over random matches.
 */
#include "games/morabaraba/MorabarabaState.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace Games::Morabaraba;
using Phase = Enums::Phase;

namespace {
constexpr int A = 0, B = 1, NONE = MorabarabaState::NO_SEAT;

struct MorabarabaStateTest : ::testing::Test {
    Engine::Testing::TestEngine engine;
    std::shared_ptr<const MorabarabaBoard> board = MorabarabaBoard::Load();

    // A match whose seats start with these cows and have placed these points, in the order given,
    // seat A's first of each pair. The lists may differ in length.
    MorabarabaState Setup(int cowsA, int cowsB, const std::vector<int>& a, const std::vector<int>& b) {
        MorabarabaState s(board, cowsA, cowsB);
        // Unlike a mill made later in a test, one closed here may be followed by more placements.
        // The tests therefore shoot straight after the setup where the position needs it, and that
        // works even if the other seat has placed since.
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (i < a.size()) s.Place(A, a[i]);
            if (i < b.size()) s.Place(B, b[i]);
        }
        return s;
    }
};

// The state agrees with itself: cows on points match the counts; scores are the other seat's lost cows.
void ExpectConsistent(const MorabarabaState& s, int startA, int startB) {
    int on[2] = {0, 0};
    // Counts the cows point by point instead of asking the state for its totals, so a point and a
    // counter that drift apart are found.
    for (int p = 1; p <= s.Board().PointCount(); ++p)
        if (int o = s.OccupantOf(p); o != NONE) ++on[o];
    EXPECT_EQ(on[A], s.OnBoard(A));
    EXPECT_EQ(on[B], s.OnBoard(B));
    // With twelve cows at the start and eleven left for B, A's score must be 1.
    EXPECT_EQ(s.Score(A), startB - s.Cows(B));
    EXPECT_EQ(s.Score(B), startA - s.Cows(A));
    EXPECT_GE(s.InBase(A), 0);
    EXPECT_GE(s.InBase(B), 0);
    // A single waiting cow of either seat keeps the phase at Placing, unless the match is over.
    if (s.InBase(A) + s.InBase(B) > 0 && !s.IsOver()) {
        EXPECT_EQ(s.CurrentPhase(), Phase::Placing);
    }
}
} // namespace

TEST_F(MorabarabaStateTest, AMillGivesOneShotAndOnlyTheShotEndsIt) {
    auto s = Setup(12, 12, {1, 2}, {9, 10});
    EXPECT_EQ(s.PendingShot(), NONE);
    const auto outcome = s.Place(A, 3);
    EXPECT_EQ(outcome.CompletedMills, std::vector<int>{0});
    EXPECT_EQ(s.PendingShot(), A);
    EXPECT_TRUE(s.IsMillFlagged(0));
    s.Shoot(A, 10);
    EXPECT_EQ(s.PendingShot(), NONE);
    EXPECT_EQ(s.Score(A), 1);
    EXPECT_EQ(s.OccupantOf(10), NONE);
    // The count falls for good: the shot cow doesn't go back to the base.
    EXPECT_EQ(s.Cows(B), 11);
    // no mill, no shot
    EXPECT_FALSE(s.Place(B, 17).MadeMill());
    EXPECT_EQ(s.PendingShot(), NONE);
}

TEST_F(MorabarabaStateTest, APlacementOnACrossingThatCompletesTwoLinesGivesOneShotAndFlagsBoth) {
    // point 1 closes the top side 1-2-3 and the diagonal 1-9-17
    auto s = Setup(12, 12, {2, 3, 9, 17}, {4, 5, 6, 12});
    const auto outcome = s.Place(A, 1);
    // Two lines closed by one cow still earn a single shot, which the score of 1 below confirms.
    EXPECT_EQ(outcome.CompletedMills, (std::vector<int>{0, 16}));
    EXPECT_TRUE(s.IsMillFlagged(0));
    EXPECT_TRUE(s.IsMillFlagged(16));
    EXPECT_EQ(s.PendingShot(), A);
    s.Shoot(A, 12);
    EXPECT_EQ(s.Score(A), 1);
}

TEST_F(MorabarabaStateTest, AMadeMillCountsAgainOnlyAfterItWasBrokenAndRemade) {
    struct Case {
        const char* what;
        // after seat A's mill 1-2-3 in a match of four cows each, now in Moving
        std::function<void(MorabarabaState&)> steps;
        bool countsAgain;
    };
    // A: 1 2 3 (a mill, already shot) 20; B: 9 14 5 after the shot on 13.
    const std::vector<Case> cases = {
        {"cows stay put, other cows move",
         [](MorabarabaState& s) {
             s.Move(B, {9, 10});
             s.Move(A, {20, 21});
         },
         false},
        {"a cow leaves the line and comes back",
         [](MorabarabaState& s) {
             s.Move(A, {3, 4});
             s.Move(B, {9, 10});
             s.Move(A, {4, 3});
         },
         true},
        {"leaving alone does not clear the line",
         [](MorabarabaState& s) {
             s.Move(A, {3, 4});
             // The flag can outlive the mill, so it doesn't tell whether three cows stand on the
             // line now.
             EXPECT_TRUE(s.IsMillFlagged(0));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Setup(4, 4, {1, 2, 3, 20}, {9, 13, 14, 5});
        // Uses up the first shot, so a shot due after the steps can only come from those steps.
        s.Shoot(A, 13); // the shot of the mill 1-2-3
        ASSERT_EQ(s.CurrentPhase(), Phase::Moving);
        ASSERT_TRUE(s.IsMillFlagged(0));
        c.steps(s);
        EXPECT_EQ(s.PendingShot() == A, c.countsAgain);
    }
}

TEST_F(MorabarabaStateTest, AShotOnALineClearsItAndPlacingThereCountsAgain) {
    // A's mill 1-2-3 during placing; B's mill 9-10-11 shoots A's cow on 2; A places on 2 again
    auto s = Setup(12, 12, {1, 2, 3}, {9, 10});
    // Takes 10 away so that B can place it again and close 9-10-11 with a mill of its own.
    s.Shoot(A, 10);
    s.Place(B, 10);
    s.Place(B, 11); // the state keeps no turns: B places twice for the test
    ASSERT_EQ(s.PendingShot(), B);
    s.Shoot(B, 2);
    // A shot clears the flag at once, while a cow that walks away leaves it set. That is why the
    // next placement on 2 counts as a new mill.
    EXPECT_FALSE(s.IsMillFlagged(0));
    EXPECT_TRUE(s.Place(A, 2).MadeMill());
    EXPECT_EQ(s.PendingShot(), A);
}

TEST_F(MorabarabaStateTest, PlacingNeverClearsALine) {
    auto s = Setup(12, 12, {1, 2, 3}, {9});
    s.Shoot(A, 9);
    for (int p : {4, 5, 6, 7, 8}) {
        const auto lines = s.Place(A, p).CompletedMills;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), 0), 0) << p;
    }
    EXPECT_TRUE(s.IsMillFlagged(0));
}

TEST_F(MorabarabaStateTest, OnlyTheOtherSeatsCowsOnTheBoardMayBeShotMillsIncluded) {
    // B's mill 9-10-11; A's cows on 1 and 4; B still has waiting cows
    auto s = Setup(12, 12, {1, 4, 20}, {9, 10, 11});
    // The targets come in ascending order of the points.
    EXPECT_EQ(s.ShootTargets(B), (std::vector<int>{1, 4, 20}));
    EXPECT_EQ(s.ShootTargets(A), (std::vector<int>{9, 10, 11}));
    struct Case {
        int shooter, point;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {A, 10, true},  // a cow standing in a mill
        {A, 1, false},  // an own cow
        {A, 2, false},  // a free point
        {A, 25, false}, // off the board
        {B, 20, true},
    };
    for (const auto& c : cases) {
        // Worked on a copy, so a shot in one case doesn't change the targets of the next. A has no
        // mill here: Shoot checks the target, not whether a shot is due.
        auto copy = s;
        if (c.allowed) {
            copy.Shoot(c.shooter, c.point);
            EXPECT_EQ(copy.OccupantOf(c.point), NONE);
            EXPECT_EQ(copy.Score(c.shooter), 1);
        } else {
            EXPECT_THROW(copy.Shoot(c.shooter, c.point), std::invalid_argument) << c.point;
            EXPECT_EQ(copy.Score(c.shooter), 0);
            EXPECT_EQ(copy.OccupantOf(c.point), s.OccupantOf(c.point));
        }
    }
}

TEST_F(MorabarabaStateTest, CowsMoveToAdjacentFreePointsAndFlyWithThree) {
    // A: 1 4 6 (+20 for four cows); B: 2 12 14 15
    struct Case {
        const char* what;
        bool fourCows;
        CowMove move;
        bool legal;
    };
    // Each refused case breaks one rule. From 3 to 11 the points are adjacent and both free, so
    // only the missing cow speaks against it; from 2 to 3 it is the owner of the cow.
    const std::vector<Case> cases = {
        {"adjacent and free", true, {1, 8}, true},
        {"adjacent along the diagonal", true, {1, 9}, true},
        {"adjacent but taken", true, {1, 2}, false},
        {"far away", true, {1, 24}, false},
        {"not an own cow", true, {2, 3}, false},
        {"from a free point", true, {3, 11}, false},
        {"three cows fly anywhere free", false, {1, 24}, true},
        {"three cows still not onto a taken point", false, {1, 12}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> a = {1, 4, 6};
        if (c.fourCows) a.push_back(20);
        // The number of cows equals the number of placed points, so both bases are empty and
        // Moving begins.
        auto s = Setup(static_cast<int>(a.size()), 4, a, {2, 12, 14, 15});
        ASSERT_EQ(s.CurrentPhase(), Phase::Moving);
        EXPECT_EQ(s.IsLegalMove(A, c.move), c.legal);
        const auto legal = s.LegalMoves(A);
        // The list and the single check must agree, since callers draw from one and test with the
        // other.
        EXPECT_EQ(std::find(legal.begin(), legal.end(), c.move) != legal.end(), c.legal);
    }
    auto s = Setup(4, 4, {1, 4, 6, 20}, {2, 12, 14, 15});
    // Taken neighbours drop out: 1 can't go to 2, 4 and 20 can't go to 12, and 6 can't go to 14.
    // Two steps remain for each of the four cows.
    EXPECT_EQ(s.LegalMoves(A), (std::vector<CowMove>{{1, 8}, {1, 9}, {4, 3}, {4, 5}, {6, 5}, {6, 7},
                                                     {20, 19}, {20, 21}}));
}

TEST_F(MorabarabaStateTest, EachEndCondition) {
    {
        SCOPED_TRACE("a seat below three cows during placing, waiting cows included");
        auto s = Setup(3, 12, {1, 2}, {9, 10, 11});
        ASSERT_EQ(s.PendingShot(), B);
        // A has two cows on the board and one waiting. Losing one leaves two, below the limit of
        // three, although placing isn't finished.
        s.Shoot(B, 1);
        EXPECT_EQ(s.CurrentPhase(), Phase::Finished);
        EXPECT_EQ(s.Leader(), B);
        // Point 3 is free and A still has a waiting cow, so it is the finished match that refuses
        // the step.
        EXPECT_THROW(s.Place(A, 3), std::invalid_argument);
    }
    {
        SCOPED_TRACE("a seat below three cows while moving");
        auto s = Setup(3, 4, {1, 2, 3}, {9, 10, 12, 20});
        s.Shoot(A, 20);
        ASSERT_EQ(s.CurrentPhase(), Phase::Moving);
        s.Move(B, {12, 11}); // B: 9 10 11 mill
        ASSERT_EQ(s.PendingShot(), B);
        s.Shoot(B, 1);
        EXPECT_EQ(s.CurrentPhase(), Phase::Finished);
        // The leader goes by the score, not by who fell below three: A has only two cows left, but
        // each seat has made one shot.
        EXPECT_EQ(s.Leader(), NONE); // one shot each: a draw
    }
    {
        SCOPED_TRACE("four boxed-in cows cannot move");
        // A on 1 2 3 8 hemmed in by B on 4 7 9 10 11 16
        auto s = Setup(4, 6, {1, 2, 3, 8}, {4, 7, 9, 10, 11, 16});
        ASSERT_EQ(s.CurrentPhase(), Phase::Moving);
        // The state only answers the question; the phase stays at Moving until the caller acts on
        // it.
        EXPECT_FALSE(s.CanMoveAnyCow(A));
        EXPECT_TRUE(s.CanMoveAnyCow(B));
    }
    {
        SCOPED_TRACE("three boxed-in cows may still fly");
        auto s = Setup(3, 6, {1, 2, 8}, {3, 7, 9, 10, 16, 4});
        ASSERT_EQ(s.CurrentPhase(), Phase::Moving);
        // The neighbours are all taken just as above, but with three cows any free point will do.
        EXPECT_TRUE(s.CanMoveAnyCow(A));
        EXPECT_TRUE(s.IsLegalMove(A, {1, 24}));
    }
    {
        SCOPED_TRACE("ten moves at three against three; a shot sets the count back");
        auto s = Setup(4, 3, {1, 2, 4, 20}, {9, 12, 14});
        ASSERT_EQ(s.CurrentPhase(), Phase::Moving);
        s.Move(A, {20, 21});
        EXPECT_EQ(s.ThreeCowsMoveCount(), 0); // four against three does not count
        // Closes 1-2-3, so a shot is due for A. B's next move makes it lapse, which keeps B at
        // three cows.
        s.Move(A, {4, 3});
        ASSERT_EQ(s.PendingShot(), A);
        s.Move(B, {14, 15}); // the shot is lost; the next moves count from here
        s.Shoot(B, 21);      // B shoots (as after a mill of its own): three against three, count 0
        ASSERT_EQ(s.Cows(A), 3);
        EXPECT_EQ(s.ThreeCowsMoveCount(), 0);
        // Each seat steps back and forth between two points. The even rounds are A's: round 0 goes
        // from 1 to 8, round 2 comes back.
        const std::vector<CowMove> a = {{1, 8}, {8, 1}}, b = {{15, 16}, {16, 15}};
        for (int i = 0; i < 10; ++i)
            s.Move(i % 2 ? B : A, i % 2 ? b[(i / 2) % 2] : a[(i / 2) % 2]);
        // The moves of both seats count, five each. A closes 1-2-3 again when it comes back to 1,
        // but without a shot the count runs on.
        EXPECT_EQ(s.ThreeCowsMoveCount(), 10);
        EXPECT_EQ(s.CurrentPhase(), Phase::Moving); // the caller ends the match at the turn change
    }
}

TEST_F(MorabarabaStateTest, TheLastPlacementThatEmptiesBothBasesStartsMoving) {
    auto s = Setup(3, 3, {1, 4, 6}, {9, 12});
    EXPECT_EQ(s.CurrentPhase(), Phase::Placing);
    EXPECT_TRUE(s.LegalMoves(B).empty());
    EXPECT_TRUE(s.LegalPlacements(A).empty()); // A has none left while B still has one
    // Five of the twenty-four points are taken, which leaves nineteen.
    EXPECT_EQ(s.LegalPlacements(B).size(), 19u);
    s.Place(B, 14);
    EXPECT_EQ(s.CurrentPhase(), Phase::Moving);
    EXPECT_TRUE(s.LegalPlacements(B).empty());
}

TEST_F(MorabarabaStateTest, StepsTheBoardDoesNotAllowChangeNothing) {
    auto s = Setup(4, 4, {1, 2, 4, 20}, {9, 12, 14, 16});
    const auto before = s;
    struct Case {
        const char* what;
        std::function<void(MorabarabaState&)> step;
    };
    // The points are chosen so that little else is wrong with a step: 9 and 10 are adjacent and 10
    // is free, so that move fails on the owner, while 1 and 9 are adjacent and fail on the cow
    // standing on 9.
    const std::vector<Case> cases = {
        {"place off the board", [](auto& x) { x.Place(A, 25); }},
        {"place in Moving, no waiting cow", [](auto& x) { x.Place(A, 3); }},
        {"move from a free point", [](auto& x) { x.Move(A, {3, 11}); }},
        {"move the other seat's cow", [](auto& x) { x.Move(A, {9, 10}); }},
        {"move onto a taken point", [](auto& x) { x.Move(A, {1, 9}); }},
        {"move off the board", [](auto& x) { x.Move(A, {0, 1}); }},
        {"shoot a free point", [](auto& x) { x.Shoot(A, 3); }},
    };
    for (const auto& c : cases) {
        auto copy = s;
        EXPECT_THROW(c.step(copy), std::invalid_argument) << c.what;
        // Throwing isn't enough; a step that had changed the board before the check failed would
        // show here.
        for (int p = 1; p <= 24; ++p)
            EXPECT_EQ(copy.OccupantOf(p), before.OccupantOf(p)) << c.what;
        EXPECT_EQ(copy.Cows(A), before.Cows(A));
        EXPECT_EQ(copy.Cows(B), before.Cows(B));
    }
    auto placing = Setup(12, 12, {1}, {2});
    EXPECT_THROW(placing.Place(A, 2), std::invalid_argument);
    EXPECT_THROW(placing.Place(A, 0), std::invalid_argument);
    EXPECT_THROW(placing.Move(A, {1, 3}), std::invalid_argument); // no moves while placing
    // Still twelve less the one placed in the setup, so the refused placements used up no cow.
    EXPECT_EQ(placing.InBase(A), 11);
    // A seat that doesn't exist is told apart from a step that isn't allowed. Neither exception
    // type derives from the other, so a handler for one won't catch both.
    EXPECT_THROW(placing.Place(2, 3), std::out_of_range);
}

TEST_F(MorabarabaStateTest, RandomMatchesKeepTheStateConsistentAndEnd) {
    // A fixed seed, so a failing match comes up again under the same number.
    std::mt19937 rng(20240614);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    int finished = 0, blocked = 0, threeCows = 0;
    for (int match = 0; match < 300; ++match) {
        MorabarabaState s(board, 12, 12);
        // The seats take turns at starting, so both are tried as the first to place.
        int turn = match % 2;
        int steps = 0;
        // Reaching the limit leaves steps at 2000, while a match that ends breaks out earlier; the
        // check after the loop relies on this.
        for (; steps < 2000; ++steps) {
            // the checks of a turn change, as the match runs them for the seat on turn
            if (!s.CanMoveAnyCow(turn)) {
                ++blocked;
                break;
            }
            if (s.ThreeCowsMoveCount() >= 10) {
                ++threeCows;
                break;
            }
            MoveOutcome outcome;
            if (s.CurrentPhase() == Phase::Placing) {
                const auto points = s.LegalPlacements(turn);
                if (points.empty()) { // this seat has placed all; the other still places
                    turn = 1 - turn;
                    continue;
                }
                outcome = s.Place(turn, points[static_cast<size_t>(pick(static_cast<int>(points.size())))]);
            } else {
                const auto moves = s.LegalMoves(turn);
                // The blocked seat was sorted out at the top of the loop, so there must be a move
                // to draw.
                ASSERT_FALSE(moves.empty());
                const auto move = moves[static_cast<size_t>(pick(static_cast<int>(moves.size())))];
                ASSERT_TRUE(s.IsLegalMove(turn, move));
                outcome = s.Move(turn, move);
                EXPECT_EQ(s.OccupantOf(move.To), turn);
                EXPECT_EQ(s.OccupantOf(move.From), NONE);
            }
            // A step without a mill must leave no shot due, even one from an earlier turn.
            EXPECT_EQ(s.PendingShot(), outcome.MadeMill() ? turn : NONE);
            for (int line : outcome.CompletedMills) {
                // A reported line must be flagged and hold three cows of the seat that moved.
                EXPECT_TRUE(s.IsMillFlagged(line));
                for (int p : s.Board().Mills()[static_cast<size_t>(line)])
                    EXPECT_EQ(s.OccupantOf(p), turn);
            }
            if (outcome.MadeMill() && !s.IsOver()) {
                const auto targets = s.ShootTargets(turn);
                if (!targets.empty()) {
                    const int before = s.Cows(1 - turn);
                    s.Shoot(turn, targets[static_cast<size_t>(pick(static_cast<int>(targets.size())))]);
                    EXPECT_EQ(s.Cows(1 - turn), before - 1);
                }
            }
            ExpectConsistent(s, 12, 12);
            if (s.IsOver()) {
                ++finished;
                // The state ends a match by itself only when a seat has fewer than three cows; the
                // other two ends are counted by the loop.
                EXPECT_TRUE(s.Cows(0) < 3 || s.Cows(1) < 3);
                break;
            }
            turn = 1 - turn;
        }
        EXPECT_LT(steps, 2000) << "match " << match << " did not end";
    }
    // every way of ending comes up
    EXPECT_GT(finished, 0);
    // Either of the two other ends is enough, as random play needn't bring up both.
    EXPECT_GT(threeCows + blocked, 0);
}
