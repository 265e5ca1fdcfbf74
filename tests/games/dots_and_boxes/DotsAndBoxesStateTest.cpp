/*
 * Drives DotsAndBoxesState through fixed positions, complete matches and seeded random playouts,
 * and renders one position as a text grid. The state takes lines as board indexes, so direction
 * and coordinates first go through IndexOf, and Apply then draws the line for the seat on turn.
 * Apply credits the boxes the line closes and decides whether the turn passes. ExpectConsistent
 * recounts sides, owners and scores from the single lines and compares them with what the state
 * reports.
 */
#include "games/dots_and_boxes/DotsAndBoxesState.h"
#include "games/dots_and_boxes/GameManagerView.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Games::DotsAndBoxes;

namespace {
constexpr auto H = Direction::Horizontal;
constexpr auto V = Direction::Vertical;

struct DotsAndBoxesStateTest : ::testing::Test {
    // The sizes count dots, not boxes: 3 x 3 dots give 2 x 2 = 4 boxes and 6 + 6 = 12 lines.
    std::shared_ptr<const DotsAndBoxesBoard> board = std::make_shared<DotsAndBoxesBoard>(3, 3);

    // The result is dereferenced unchecked, so the coordinates must lie on the grid: here x 0 to 1
    // and y 0 to 2 for horizontals, x 0 to 2 and y 0 to 1 for verticals.
    int L(Direction d, int x, int y) const { return *board->IndexOf(d, x, y); }
    // The seat on turn draws each line in order.
    static void Draw(DotsAndBoxesState& s, const std::vector<int>& lines) {
        // The turn is read again for each line because a line that closes a box keeps it; strict
        // alternation would make Apply throw.
        for (int line : lines)
            s.Apply(s.Turn(), line);
    }
};

// Everything the state says about itself agrees: drawn sides per box, owners of closed boxes, scores.
void ExpectConsistent(const DotsAndBoxesState& s) {
    const auto& b = s.Board();
    int drawn = 0;
    for (int line = 0; line < b.LineCount(); ++line)
        drawn += s.IsDrawn(line);
    EXPECT_EQ(s.DrawnCount(), drawn);
    std::array<int, 2> owned{};
    for (int box = 0; box < b.BoxCount(); ++box) {
        int sides = 0;
        // An inner line is a side of two boxes and is counted for both, so the sides summed over
        // the boxes can exceed DrawnCount.
        for (int side : b.BoxAt(box).Sides)
            sides += s.IsDrawn(side);
        EXPECT_EQ(s.SidesDrawn(box), sides) << box;
        EXPECT_EQ(s.OwnerOf(box) != DotsAndBoxesState::NONE, sides == 4) << box;
        // NONE has to be filtered out before the cast, since owned has slots for seats 0 and 1
        // only.
        if (s.OwnerOf(box) != DotsAndBoxesState::NONE) ++owned[static_cast<size_t>(s.OwnerOf(box))];
        EXPECT_EQ(s.MissingSide(box) != DotsAndBoxesState::NONE, sides == 3) << box;
    }
    EXPECT_EQ(s.Score(0), owned[0]);
    EXPECT_EQ(s.Score(1), owned[1]);
}
} // namespace

TEST_F(DotsAndBoxesStateTest, EachLineScoresTheBoxesItClosesAndOnlyABoxKeepsTheTurn) {
    // 3 x 3 dots: boxes (0, 0) (0, 1) (1, 0) (1, 1); the vertical (1, 0) is shared by (0, 0) and (1, 0).
    struct Case {
        const char* what;
        std::vector<int> before; // drawn first, turns as they fall
        // SetTurn overrides the turn the earlier lines left: two lines that close nothing give it
        // back to seat 0, yet the second case has seat 1 draw.
        int seat;                // then this seat, put on turn, draws
        int line;
        int closed;
        bool keepsTurn;
    } cases[] = {
        {"a first line closes nothing", {}, 0, L(H, 0, 0), 0, false},
        {"the third side of a box closes nothing", {L(H, 0, 0), L(H, 0, 1)}, 1, L(V, 0, 0), 0, false},
        {"the fourth side closes one box", {L(H, 0, 0), L(H, 0, 1), L(V, 0, 0)}, 1, L(V, 1, 0), 1, true},
        {"one line closing two boxes scores two",
         {L(H, 0, 0), L(H, 0, 1), L(V, 0, 0), L(H, 1, 0), L(H, 1, 1), L(V, 2, 0)},
         0,
         L(V, 1, 0),
         2,
         true},
        {"an outer line closes its one box", {L(H, 1, 1), L(H, 1, 2), L(V, 1, 1)}, 1, L(V, 2, 1), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DotsAndBoxesState s(board);
        Draw(s, c.before);
        // The preparing lines must not close a box, or the scores checked below would not come
        // from the tested line alone.
        ASSERT_EQ(s.Score(0) + s.Score(1), 0);
        s.SetTurn(c.seat);
        const auto outcome = s.Apply(c.seat, c.line);
        // In the two-box case V (1, 0) is the right side of box (0, 0) and the left side of box
        // (1, 0). Both already have three sides, so Closed is 2 and the score goes from 0 to 2.
        EXPECT_EQ(outcome.Closed, c.closed);
        EXPECT_EQ(outcome.KeepsTurn(), c.keepsTurn);
        EXPECT_EQ(s.Score(c.seat), c.closed);
        EXPECT_EQ(s.Score(1 - c.seat), 0);
        EXPECT_EQ(s.Turn(), c.keepsTurn ? c.seat : 1 - c.seat);
        for (int i = 0; i < c.closed; ++i)
            EXPECT_EQ(s.OwnerOf(outcome.Boxes[static_cast<size_t>(i)]), c.seat);
        ExpectConsistent(s);
    }
}

TEST_F(DotsAndBoxesStateTest, ADrawnLineAStrangerOnTurnAndLinesOutsideTheGridAreRefused) {
    DotsAndBoxesState s(board);
    // This hands the turn to seat 1, so the next two refusals have separate causes: a drawn line
    // from the right seat, then a free line from the wrong one.
    s.Apply(0, L(H, 0, 0));
    ASSERT_EQ(s.Turn(), 1);
    EXPECT_THROW(s.Apply(1, L(H, 0, 0)), std::logic_error); // drawn already
    EXPECT_THROW(s.Apply(0, L(H, 0, 1)), std::logic_error); // not on turn
    // LineCount() is one past the last valid index, and seat 2 one past the last seat.
    EXPECT_THROW(s.Apply(1, board->LineCount()), std::out_of_range);
    EXPECT_THROW(s.Apply(2, L(H, 0, 1)), std::out_of_range);
    EXPECT_THROW(s.SetTurn(-1), std::out_of_range);
    // nothing of the refused lines stuck
    EXPECT_EQ(s.DrawnCount(), 1);
    EXPECT_EQ(s.DrawnBy(L(H, 0, 0)), 0);
    EXPECT_EQ(s.Turn(), 1);
    EXPECT_TRUE(s.LegalMoves(0).empty());
    // Only the seat on turn has moves: 12 lines less the one drawn leave 11.
    EXPECT_EQ(s.LegalMoves(1).size(), static_cast<size_t>(board->LineCount() - 1));
    ExpectConsistent(s);
}

TEST_F(DotsAndBoxesStateTest, TheMatchEndsWithTheLastLineAndTheSeatWithMoreBoxesWins) {
    struct Case {
        const char* what;
        // rows bounds x and columns bounds y: with 2, 3 the verticals stand at x 0 and 1, and the
        // horizontals at y 0, 1 and 2.
        int rows, columns;
        std::vector<LineKey> lines; // in the order drawn, each by the seat then on turn
        int score0, score1, winner;
    } cases[] = {
        // 2 x 3 dots: two boxes one above the other, sharing the horizontal (0, 1)
        {"a shared line gives one seat both boxes", 2, 3,
         {{H, 0, 0}, {V, 0, 0}, {V, 1, 0}, {V, 0, 1}, {V, 1, 1}, {H, 0, 2}, {H, 0, 1}}, 2, 0, 0},
        {"boxes shared evenly are a draw", 2, 3,
         {{H, 0, 1}, {H, 0, 0}, {V, 0, 0}, {V, 0, 1}, {V, 1, 0}, {H, 0, 2}, {V, 1, 1}}, 1, 1, DotsAndBoxesState::NONE},
        {"the second seat can win", 2, 3,
         {{H, 0, 0}, {V, 0, 0}, {V, 1, 0}, {H, 0, 1}, {V, 0, 1}, {V, 1, 1}, {H, 0, 2}}, 0, 2, 1},
        {"a single box goes to whoever closes it", 2, 2, {{H, 0, 0}, {H, 0, 1}, {V, 0, 0}, {V, 1, 0}}, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DotsAndBoxesState s(std::make_shared<DotsAndBoxesBoard>(c.rows, c.columns));
        // The list must hold the whole grid, 7 lines for 2 x 3 dots and 4 for 2 x 2, or the match
        // would not be over after the loop.
        ASSERT_EQ(static_cast<int>(c.lines.size()), s.Board().LineCount());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_FALSE(s.IsOver());
            // NONE stands for a running match as well as a draw, so IsOver has to be asked too. In
            // the third case seat 1 leads 1 to 0 after four lines and there is still no winner.
            EXPECT_EQ(s.Winner(), DotsAndBoxesState::NONE);
            // In the draw case seat 0 closes box (0, 0) with the fifth line, V (1, 0), and must
            // move again with H (0, 2). That passes the turn, and seat 1 closes the other box with
            // V (1, 1).
            s.Apply(s.Turn(), *s.Board().IndexOf(c.lines[i]));
        }
        EXPECT_TRUE(s.IsOver());
        EXPECT_EQ(s.Score(0), c.score0);
        EXPECT_EQ(s.Score(1), c.score1);
        EXPECT_EQ(s.Winner(), c.winner);
        EXPECT_EQ(s.IsDraw(), c.winner == DotsAndBoxesState::NONE);
        EXPECT_TRUE(s.LegalMoves(s.Turn()).empty());
        EXPECT_THROW(s.Apply(s.Turn(), 0), std::logic_error);
        ExpectConsistent(s);
    }
}

TEST_F(DotsAndBoxesStateTest, ThreeSidedBoxesNameTheirMissingSideAndTheLinesThatWouldCloseThem) {
    DotsAndBoxesState s(board);
    // Box (0, 0) now has three sides and box (1, 0) two; V (1, 0), which they share, is still
    // free.
    Draw(s, {L(H, 0, 0), L(H, 0, 1), L(V, 0, 0), L(H, 1, 0), L(H, 1, 1)});
    EXPECT_EQ(s.ThreeSidedBoxes(), std::vector<int>{*board->BoxIndexOf(0, 0)});
    EXPECT_EQ(s.MissingSide(*board->BoxIndexOf(0, 0)), L(V, 1, 0));
    EXPECT_EQ(s.MissingSide(*board->BoxIndexOf(1, 0)), DotsAndBoxesState::NONE); // two sides only
    EXPECT_TRUE(s.WouldClose(L(V, 1, 0)));
    EXPECT_FALSE(s.WouldClose(L(V, 2, 0)));
    EXPECT_FALSE(s.WouldClose(L(H, 0, 0))); // drawn
    // V (2, 0) is the third side of box (1, 0), so nothing closes, and V (1, 0) would now close
    // both boxes.
    s.Apply(s.Turn(), L(V, 2, 0));
    EXPECT_EQ(s.ThreeSidedBoxes(), (std::vector<int>{*board->BoxIndexOf(0, 0), *board->BoxIndexOf(1, 0)}));
}

TEST(DotsAndBoxesStatePlayouts, RandomMatchesKeepTheStateConsistentAndEndAfterEveryLine) {
    // The fixed seed repeats the same matches with one standard library; another may map the same
    // random numbers to different lines.
    std::mt19937 rng(20240611);
    // The sizes run from a single box to 16, and the unequal ones would expose a mix-up of x and
    // y.
    for (auto [rows, columns] : {std::pair{2, 2}, {3, 4}, {5, 5}, {6, 3}}) {
        auto board = std::make_shared<const DotsAndBoxesBoard>(rows, columns);
        for (int game = 0; game < 60; ++game) {
            DotsAndBoxesState s(board);
            int moves = 0;
            while (!s.IsOver()) {
                const int seat = s.Turn();
                const auto legal = s.LegalMoves(seat);
                ASSERT_EQ(static_cast<int>(legal.size()), board->LineCount() - s.DrawnCount());
                ASSERT_TRUE(s.LegalMoves(1 - seat).empty());
                // The upper bound needs a non-empty list: with no legal move, size() - 1 would
                // wrap to the largest size_t.
                const int line = legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(rng)];
                // The forecast and the old score must be taken before Apply, which changes what
                // both depend on.
                const bool wouldClose = s.WouldClose(line);
                const int before = s.Score(seat);
                const auto outcome = s.Apply(seat, line);
                ++moves;
                ASSERT_EQ(outcome.KeepsTurn(), wouldClose);
                ASSERT_EQ(s.Score(seat), before + outcome.Closed);
                ASSERT_EQ(s.Turn(), outcome.KeepsTurn() ? seat : 1 - seat);
                ASSERT_EQ(s.DrawnBy(line), seat);
                // The full recount walks the whole board, so it runs on every seventh move and
                // once after the end.
                if (moves % 7 == 0) ExpectConsistent(s);
                if (HasFatalFailure()) return;
            }
            EXPECT_EQ(moves, board->LineCount());
            EXPECT_EQ(s.Score(0) + s.Score(1), board->BoxCount());
            EXPECT_TRUE(s.ThreeSidedBoxes().empty());
            const int w = s.Winner();
            if (w == DotsAndBoxesState::NONE)
                EXPECT_EQ(s.Score(0), s.Score(1));
            else
                EXPECT_GT(s.Score(w), s.Score(1 - w));
            ExpectConsistent(s);
        }
    }
}

TEST_F(DotsAndBoxesStateTest, TheTextGridShowsDotsDrawnLinesAndWhoseEachBoxIs) {
    DotsAndBoxesState s(board);
    // seat 1 closes box (0, 0); seat 0 then closes box (1, 1) with its outer right side
    Draw(s, {L(H, 0, 0), L(H, 0, 1), L(V, 0, 0)});
    s.SetTurn(1);
    s.Apply(1, L(V, 1, 0));
    Draw(s, {L(H, 1, 1), L(H, 1, 2), L(V, 1, 1)});
    s.SetTurn(0);
    s.Apply(0, L(V, 2, 1));
    EXPECT_EQ(s.OwnerOf(*board->BoxIndexOf(0, 0)), 1);
    EXPECT_EQ(s.OwnerOf(*board->BoxIndexOf(1, 1)), 0);
    // The rows run from the highest y down to 0. Dots stand at text column 3 + 4x, and a closed
    // box carries M when its owner is the seat passed to GridRows, O when it is the other. Box (1,
    // 1) belongs to seat 0, hence M here.
    const std::vector<std::string> expected = {
        "   0   1   2",
        "2  o   o---o",
        " 1     | M |",
        "1  o---o---o",
        " 0 | O |    ",
        "0  o---o   o",
    };
    EXPECT_EQ(Games::DotsAndBoxes::GameManagerView::GridRows(s, 0), expected);
    // seen from the other seat, the owners swap
    EXPECT_EQ(Games::DotsAndBoxes::GameManagerView::GridRows(s, 1)[2], " 1     | O |");
}
