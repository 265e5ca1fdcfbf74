/*
 * Checks the rules of tic-tac-toe on the plain state object, without a scene or an engine.
 * Positions are built by playing marks from a chosen first side, so they are reached through the
 * same Mark call that the tests examine. Refused marks are checked by comparing the whole visible
 * state with a copy taken before. A final run of random games, with passed turns mixed in, checks
 * that the counts, the free cells and the outcome agree with one another.
 */
#include "games/tictactoe/TicTacToeState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Games::TicTacToe;

namespace {

// Plays the cells in order, the sides alternating from `first`; every mark must be legal.
TicTacToeState Play(Side first, const std::vector<int>& cells) {
    // Takes the side from the state itself, so the list holds only cells. Marks after a finished
    // line would be refused and reported here, which means a winning cell has to come last.
    TicTacToeState s(first);
    for (int c : cells) {
        const Side side = s.Turn();
        EXPECT_TRUE(s.Mark(side, c)) << "cell " << c;
    }
    return s;
}

void ExpectSame(const TicTacToeState& a, const TicTacToeState& b) {
    EXPECT_EQ(a.Turn(), b.Turn());
    for (int c = 0; c < TicTacToeState::CELLS; ++c)
        EXPECT_EQ(a.At(c), b.At(c)) << c;
    // At shows who owns a cell but not when it was marked; the lists also compare the order of the
    // marks.
    EXPECT_EQ(a.MarksOf(Side::Player), b.MarksOf(Side::Player));
    EXPECT_EQ(a.MarksOf(Side::Opponent), b.MarksOf(Side::Opponent));
}

} // namespace

TEST(TicTacToeState, TheLinesAreTheRowsTheColumnsAndTheDiagonalsInThatOrder) {
    const std::array<Line, 8> expected{{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8},
                                        {0, 4, 8}, {2, 4, 6}}};
    // The order matters as well as the content: the tests of the computer's choice expect a row to
    // be taken before a column when both are open to it.
    EXPECT_EQ(TicTacToeState::LINES, expected);
}

TEST(TicTacToeState, EachOfTheEightLinesWinsForEitherSide) {
    for (const Line& line : TicTacToeState::LINES)
        for (Side side : {Side::Player, Side::Opponent}) {
            // the winner's three cells; the loser's two marks off the line
            std::vector<int> others;
            // Takes the two lowest cells off the line: 3 and 4 for the top row, 1 and 2 for the
            // diagonal (0, 4, 8). Two marks can't make a line, so the loser never wins first.
            for (int c = 0; c < 9 && others.size() < 2; ++c)
                if (std::find(line.begin(), line.end(), c) == line.end()) others.push_back(c);
            ASSERT_EQ(others.size(), 2u);
            const auto s = Play(side, {line[0], others[0], line[1], others[1], line[2]});
            SCOPED_TRACE(testing::Message() << line[0] << line[1] << line[2]);
            EXPECT_EQ(s.Winner(), side);
            EXPECT_TRUE(s.HasLine(side));
            EXPECT_FALSE(s.HasLine(Other(side)));
            EXPECT_TRUE(s.IsOver());
            EXPECT_FALSE(s.IsDraw());
            // nothing more is marked once a line stands
            auto after = s;
            // Five marks leave four free cells, so front() has one to return and the refusal can't
            // be due to a taken cell.
            EXPECT_FALSE(after.Mark(after.Turn(), after.FreeCells().front()));
            ExpectSame(after, s);
        }
}

TEST(TicTacToeState, AFullBoardWithoutALineIsADrawAndANinthMarkThatMakesALineWins) {
    // X O X / X O O / O X X: no line
    const auto draw = Play(Side::Player, {0, 1, 2, 4, 3, 5, 7, 6, 8});
    EXPECT_EQ(draw.MarkCount(), 9);
    EXPECT_EQ(draw.Winner(), Side::None);
    EXPECT_TRUE(draw.IsDraw());
    EXPECT_TRUE(draw.IsOver());
    EXPECT_TRUE(draw.FreeCells().empty());

    // X O X / O X O / O X . with X to play: the ninth mark, 8, completes the diagonal (0, 4, 8)
    const auto ninth = Play(Side::Opponent, {0, 1, 2, 3, 4, 5, 7, 6});
    EXPECT_EQ(ninth.Winner(), Side::None);
    EXPECT_FALSE(ninth.IsOver());
    auto last = ninth;
    ASSERT_TRUE(last.Mark(Side::Opponent, 8));
    EXPECT_EQ(last.MarkCount(), 9);
    EXPECT_EQ(last.Winner(), Side::Opponent);
    EXPECT_FALSE(last.IsDraw());
}

TEST(TicTacToeState, MarksThatTheRulesRefuseChangeNothing) {
    struct Case {
        const char* what;
        TicTacToeState state;
        Side side;
        int cell;
    };
    const std::vector<Case> cases{
        {"a taken cell, by its owner", Play(Side::Player, {4, 0}), Side::Player, 4},
        {"a taken cell, by the other side", Play(Side::Player, {4}), Side::Opponent, 4},
        {"the side that is not on turn", Play(Side::Player, {4}), Side::Player, 0},
        {"before the game has begun", TicTacToeState(), Side::Player, 0},
        {"no side", Play(Side::Player, {}), Side::None, 0},
        {"a cell off the board", Play(Side::Player, {}), Side::Player, 9},
        {"a negative cell", Play(Side::Player, {}), Side::Player, -1},
        {"after a win", Play(Side::Player, {0, 3, 1, 4, 2}), Side::Opponent, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = c.state;
        // CanMark and Mark are asked separately because they must give the same answer; Mark must
        // also leave the state as it was.
        EXPECT_FALSE(s.CanMark(c.side, c.cell));
        EXPECT_FALSE(s.Mark(c.side, c.cell));
        ExpectSame(s, c.state);
    }
}

TEST(TicTacToeState, TheTurnAlternatesWithEachMarkAndPassesWithoutOne) {
    TicTacToeState s(Side::Opponent);
    EXPECT_EQ(s.Turn(), Side::Opponent);
    ASSERT_TRUE(s.Mark(Side::Opponent, 4));
    EXPECT_EQ(s.Turn(), Side::Player);
    s.PassTurn();
    EXPECT_EQ(s.Turn(), Side::Opponent);
    EXPECT_EQ(s.MarkCount(), 1);
    ASSERT_TRUE(s.Mark(Side::Opponent, 0));
    // The marks are listed in the order they were made, 4 before 0, not sorted by cell.
    EXPECT_EQ(s.MarksOf(Side::Opponent), (std::vector<int>{4, 0}));
    EXPECT_TRUE(s.MarksOf(Side::Player).empty());

    TicTacToeState notBegun;
    notBegun.PassTurn();
    EXPECT_EQ(notBegun.Turn(), Side::None);
    // Reading a cell off the board throws, whereas marking one is refused with false.
    EXPECT_THROW((void)notBegun.At(9), std::out_of_range);
}

TEST(TicTacToeState, RandomGamesEndWithTheFirstLineOrAFullBoard) {
    // A fixed seed plays the same 500 games on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (int game = 0; game < 500; ++game) {
        TicTacToeState s(game % 2 ? Side::Player : Side::Opponent);
        while (!s.IsOver()) {
            // About one step in five passes the turn, so the sides need not have nearly equal
            // numbers of marks. The game still ends, because each mark uses up one of nine cells.
            if (gen() % 5 == 0) {
                s.PassTurn();
                continue;
            }
            const auto free = s.FreeCells();
            ASSERT_FALSE(free.empty());
            const Side side = s.Turn();
            ASSERT_TRUE(s.Mark(side, free[gen() % free.size()]));
            // a game stops at its first line: only the side that just marked can hold one
            EXPECT_FALSE(s.HasLine(Other(side)));
        }
        EXPECT_EQ(s.MarkCount(), static_cast<int>(s.MarksOf(Side::Player).size() +
                                                   s.MarksOf(Side::Opponent).size()));
        EXPECT_EQ(s.FreeCells().size(), static_cast<size_t>(9 - s.MarkCount()));
        // Exactly one of the two must hold: a game that is over has either a winner or a draw,
        // never both and never neither.
        EXPECT_NE(s.Winner() != Side::None, s.IsDraw());
    }
}
