#include "games/snakes_and_ladders/SnakeLadderState.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <random>

using namespace Games::SnakeAndLadder;
using Kind = SnakeLadderMove::Kind;

namespace {
constexpr int START = SnakeLadderBoard::START_BLOCK;
constexpr int WAITING = SnakeLadderBoard::WAITING_BLOCK;

struct SnakeLadderStateTest : ::testing::Test {
    Engine::Testing::TestEngine engine;
    std::shared_ptr<const SnakeLadderBoard> board = SnakeLadderBoard::Load();

    // preset-a: ladders 4->14, 9->31, ...; snakes 17->7, ..., 99->78
    SnakeLadderState Fresh(int players = 2) { return SnakeLadderState(board, "preset-a", players); }
    // Puts the seat's pawn on a place: a block, or a square reached by a walk.
    static void Put(SnakeLadderState& s, int seat, int place) {
        if (place == WAITING) {
            s.Apply(s.LegalMove(seat, 6));
        } else if (place != START) {
            s.WalkTo(seat, place);
        }
    }
};
} // namespace

TEST_F(SnakeLadderStateTest, WhatARollDoesDependsOnWhereThePawnStands) {
    struct Case {
        int from, number;
        Kind kind;
        int to;
    } cases[] = {
        {START, 1, Kind::Skip, START},     {START, 5, Kind::Skip, START},
        {START, 6, Kind::ToWaitingBlock, WAITING},
        {WAITING, 1, Kind::Walk, 1},       {WAITING, 4, Kind::Walk, 4},   {WAITING, 6, Kind::Walk, 6},
        {10, 3, Kind::Walk, 13},           {50, 6, Kind::Walk, 56},
        {96, 4, Kind::Walk, 100},          {94, 6, Kind::Walk, 100},
        // a roll that would pass 100 moves nothing; a six there still rolls again
        {97, 4, Kind::Skip, 97},           {97, 6, Kind::Stay, 97},      {99, 2, Kind::Skip, 99},
    };
    for (const auto& c : cases) {
        auto s = Fresh();
        Put(s, 0, c.from);
        const auto move = s.LegalMove(0, c.number);
        SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.number));
        EXPECT_EQ(move.Type, c.kind);
        EXPECT_EQ(move.Seat, 0);
        EXPECT_EQ(move.From, c.from);
        EXPECT_EQ(move.To, c.to);
        EXPECT_EQ(move.RollsAgain, c.number == 6);
        // CanMoveForward: only from a square, and only up to 100
        EXPECT_EQ(s.Target(0, c.number).has_value(), c.from >= 1 && c.kind == Kind::Walk);
        s.Apply(move);
        EXPECT_EQ(s.PlaceOf(0), c.to);
        EXPECT_EQ(s.PlaceOf(1), START); // the other pawn never moves
    }
}

TEST_F(SnakeLadderStateTest, TheWalkPassesEverySquareUpToTheTarget) {
    auto s = Fresh();
    Put(s, 0, WAITING);
    EXPECT_EQ(s.SquaresToPass(0, 3), (std::vector<int>{1, 2, 3}));
    s.Apply(s.LegalMove(0, 5));
    EXPECT_EQ(s.SquaresToPass(0, 9), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_TRUE(s.SquaresToPass(0, 5).empty());
    EXPECT_TRUE(s.SquaresToPass(0, 2).empty());
}

TEST_F(SnakeLadderStateTest, JumpsMoveEveryPawnOnTheTriggerAndLeaveTheScoresAlone) {
    auto s = Fresh(4);
    Put(s, 0, 3);
    Put(s, 1, 3);
    Put(s, 2, 30);
    // seats 0 and 1 walk onto the ladder's foot (4 -> 14); seat 3 is still on the start block
    s.WalkTo(0, 4);
    s.WalkTo(1, 4);
    EXPECT_EQ(s.Score(0), 4);
    EXPECT_EQ(s.Score(1), 4);
    EXPECT_EQ(s.Score(3), 0);
    EXPECT_EQ(s.ApplyJumps(), (std::vector<PawnJump>{{0, 4, 14}, {1, 4, 14}}));
    EXPECT_EQ(s.PlaceOf(0), 14);
    EXPECT_EQ(s.PlaceOf(1), 14);
    // the score stays the foot's number until the next walk of any pawn
    EXPECT_EQ(s.Score(0), 4);
    EXPECT_EQ(s.Score(1), 4);
    EXPECT_TRUE(s.ApplyJumps().empty());
    s.Apply(s.LegalMove(2, 2)); // 30 -> 32
    EXPECT_EQ(s.Score(0), 14);
    EXPECT_EQ(s.Score(1), 14);
    EXPECT_EQ(s.Score(2), 32);

    // a snake's mouth (62 -> 19) takes its pawn down the same way
    s.WalkTo(2, 62);
    EXPECT_EQ(s.Score(2), 62);
    EXPECT_EQ(s.ApplyJumps(), (std::vector<PawnJump>{{2, 62, 19}}));
    EXPECT_EQ(s.Score(2), 62);
    EXPECT_EQ(s.PlaceOf(2), 19);
}

TEST_F(SnakeLadderStateTest, TheFirstPawnOnTheLastSquareWinsAndThenNothingMoves) {
    auto s = Fresh(4);
    Put(s, 2, 96);
    Put(s, 1, 90);
    EXPECT_FALSE(s.IsOver());
    EXPECT_EQ(s.Winner(), -1);
    s.Apply(s.LegalMove(2, 4));
    EXPECT_TRUE(s.IsOver());
    EXPECT_EQ(s.Winner(), 2);
    EXPECT_EQ(s.Score(2), 100);
    EXPECT_EQ(s.Score(1), 90);
    const auto after = s.LegalMove(1, 6);
    EXPECT_EQ(after.Type, Kind::Skip);
    EXPECT_FALSE(after.RollsAgain);
    EXPECT_THROW(s.Apply(s.LegalMove(1, 3)), std::logic_error);
    // a relayed walk to 100 afterwards keeps the first winner
    s.WalkTo(1, 100);
    EXPECT_EQ(s.Winner(), 2);
}

TEST_F(SnakeLadderStateTest, SeatsNumbersPresetsAndStaleMovesOutsideTheRulesAreRefused) {
    EXPECT_THROW(SnakeLadderState(board, "preset-a", 1), std::invalid_argument);
    EXPECT_THROW(SnakeLadderState(board, "preset-a", 5), std::invalid_argument);
    EXPECT_THROW(SnakeLadderState(board, "preset-z", 2), std::invalid_argument);
    EXPECT_THROW(SnakeLadderState(nullptr, "preset-a", 2), std::invalid_argument);
    auto s = Fresh(2);
    EXPECT_THROW(s.LegalMove(0, 0), std::out_of_range);
    EXPECT_THROW(s.LegalMove(0, 7), std::out_of_range);
    EXPECT_THROW(s.LegalMove(2, 3), std::out_of_range);
    EXPECT_THROW(s.PlaceOf(-1), std::out_of_range);
    EXPECT_THROW(s.WalkTo(0, 0), std::invalid_argument);
    EXPECT_THROW(s.WalkTo(0, 101), std::invalid_argument);
    EXPECT_EQ(s.PlaceOf(0), START);

    const auto six = s.LegalMove(0, 6);
    s.Apply(six);
    EXPECT_THROW(s.Apply(six), std::logic_error); // the pawn waits already
    SnakeLadderMove fromStart{Kind::Walk, 1, START, 5, false};
    EXPECT_THROW(s.Apply(fromStart), std::logic_error);
    EXPECT_EQ(s.NextSeat(0), 1);
    EXPECT_EQ(s.NextSeat(1), 0);
}

// Random matches on both presets: pawns only move forward except by snakes, leave the start block only on
// a six through the waiting block, never rest on a trigger, and some pawn reaches 100.
TEST_F(SnakeLadderStateTest, RandomMatchesKeepThePawnsWhereTheRulesAllowAndEndOnTheLastSquare) {
    std::mt19937 rng(20240613);
    std::uniform_int_distribution<int> die(1, 6);
    for (const auto& preset : board->Presets())
        for (int players : {2, 3, 4})
            for (int game = 0; game < 40; ++game) {
                SnakeLadderState s(board, preset.Id, players);
                int seat = 0, rolls = 0;
                while (!s.IsOver()) {
                    ASSERT_LT(++rolls, 100000) << "a match that never ends";
                    const int n = die(rng);
                    const int before = s.PlaceOf(seat);
                    const auto move = s.LegalMove(seat, n);
                    s.Apply(move);
                    const int after = s.PlaceOf(seat);
                    if (before == START) {
                        ASSERT_TRUE(after == START || (n == 6 && after == WAITING));
                    }
                    if (before == WAITING) {
                        ASSERT_EQ(after, n);
                    }
                    if (before >= 1) {
                        ASSERT_EQ(after, before + n <= 100 ? before + n : before);
                        ASSERT_LE(after, 100);
                    }
                    if (move.Type == Kind::Walk) {
                        for (int k = 0; k < players; ++k)
                            ASSERT_EQ(s.Score(k), std::max(0, s.PlaceOf(k)));
                    }
                    const auto jumps = s.ApplyJumps();
                    ASSERT_LE(jumps.size(), 1u); // only the walker can have stopped on a trigger
                    for (int k = 0; k < players; ++k)
                        ASSERT_FALSE(preset.JumpFrom(s.PlaceOf(k))) << "pawn " << k << " rests on a trigger";
                    if (!move.RollsAgain) seat = s.NextSeat(seat);
                }
                ASSERT_EQ(s.PlaceOf(s.Winner()), 100);
                ASSERT_EQ(s.Score(s.Winner()), 100);
            }
}
