/*
 * Pins down how the bot places, moves and shoots, then plays it against random choices over whole
 * matches. BotChoices takes its randomness from outside, as a drawn number and a pick function
 * that turns a count n into an index from 0 to n - 1. The small tests pass fixed picks, so one
 * answer is right, while the long one passes a seeded generator. The choices are only proposals:
 * the test applies them to the state itself and keeps the list of the bot's cows in step with it.
 */
#include "games/morabaraba/BotChoices.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <random>

using namespace Games::Morabaraba;
using Phase = Enums::Phase;

namespace {
constexpr int ME = 0, BOT = 1;

struct MorabarabaBotTest : ::testing::Test {
    Engine::Testing::TestEngine engine;
    std::shared_ptr<const MorabarabaBoard> board = MorabarabaBoard::Load();
    // Filled by First and Last and not cleared within a test, so a check of it must come before
    // later picks.
    std::vector<int> counts; // the sizes pick was asked for, in order

    BotChoices::Pick First() {
        return [this](int n) {
            counts.push_back(n);
            return 0;
        };
    }
    BotChoices::Pick Last() {
        return [this](int n) {
            counts.push_back(n);
            return n - 1;
        };
    }
    MorabarabaState Setup(int cowsMe, int cowsBot, const std::vector<int>& me, const std::vector<int>& bot) {
        MorabarabaState s(board, cowsMe, cowsBot);
        // Placements alternate, ME first, and go on with the longer list once the shorter one is
        // used up. Moving starts when both bases are empty, so a test that wants it passes cow
        // counts equal to the list sizes.
        for (size_t i = 0; i < std::max(me.size(), bot.size()); ++i) {
            if (i < me.size()) s.Place(ME, me[i]);
            if (i < bot.size()) s.Place(BOT, bot[i]);
        }
        // A mill closed during the setup would otherwise leave a shot due at the start of the
        // test.
        s.ForgetShot();
        return s;
    }
};
} // namespace

TEST_F(MorabarabaBotTest, CriticalLinesHaveOneFreePointWhoeverHoldsTheOtherTwo) {
    // me: 1 2 (top side open at 3); bot: 9 10 (middle top open at 11); mixed: me 4, bot 12 (4-12-20 open at 20)
    auto s = Setup(12, 12, {1, 2, 4}, {9, 10, 12});
    const auto lines = BotChoices::CriticalLines(s);
    // 1-2-3 (mine), 9-10-11 (the bot's), and the mixed 2-10-18, 4-12-20, 1-9-17
    EXPECT_EQ(lines, (std::vector<int>{0, 4, 12, 13, 16}));
    // Out of the five critical lines only those with both cows of the asked seat remain: 9-10-11
    // gives 11 for the bot, and the mixed lines give nothing to either seat.
    EXPECT_EQ(BotChoices::OwnCriticalPoints(s, BOT, lines), std::vector<int>{11});
    EXPECT_EQ(BotChoices::OwnCriticalPoints(s, ME, lines), std::vector<int>{3});
}

TEST_F(MorabarabaBotTest, PlacementCompletesAnOwnMillWhateverItDrewThenBlocksWithItsChance) {
    struct Case {
        const char* what;
        std::vector<int> me, bot;
        float draw;
        bool lastPick;
        int expected;
    };
    // With 1 2 against 9 20 the critical lines are 1-2-3 and 1-9-17, open at 3 and 17. The first
    // pick gives 3 both as a block and as the lowest free point, so the case with draw 0.9 and the
    // last pick tells them apart: 24 comes from the free points, where a block would give 17.
    const std::vector<Case> cases = {
        {"own mill over a threat of the player", {1, 2}, {9, 10}, 1.0f, false, 11},
        {"own mill with a low draw too", {1, 2}, {9, 10}, 0.0f, false, 11},
        {"a draw of exactly 0.7 blocks", {1, 2}, {9, 20}, 0.7f, false, 3},
        {"the blocked line is drawn among the critical ones", {1, 2, 7}, {4, 24}, 0.5f, true, 8},
        {"above 0.7 a free point of the board", {1, 2}, {9, 20}, 0.71f, false, 3},
        {"above 0.7, drawn among all free points", {1, 2}, {9, 20}, 0.9f, true, 24},
        {"no critical line: a free point", {1}, {12}, 0.1f, true, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Setup(12, 12, c.me, c.bot);
        const auto placed = BotChoices::Placement(s, BOT, c.draw, c.lastPick ? Last() : First());
        ASSERT_TRUE(placed);
        EXPECT_EQ(*placed, c.expected);
        EXPECT_TRUE(s.IsFree(*placed));
    }
}

TEST_F(MorabarabaBotTest, MovesStepOntoAnOwnCriticalPointElseAtRandomAndNeverFly) {
    {
        SCOPED_TRACE("a cow beside the open point of an own line steps in");
        // bot: 9 10 and 12 (12 is adjacent to 11); me: 1 2 4 13
        auto s = Setup(4, 3, {1, 2, 4, 13}, {9, 10, 12});
        ASSERT_EQ(s.CurrentPhase(), Phase::Moving);
        const auto move = BotChoices::Move(s, BOT, {9, 10, 12}, Last());
        ASSERT_TRUE(move);
        // candidates for point 11: 10 (a cow of that very line) and 12, in list order; the last is drawn
        EXPECT_EQ(*move, (CowMove{12, 11}));
        // Pick was asked twice, first with the two candidates and then with a single choice.
        EXPECT_EQ(counts, (std::vector<int>{2, 1}));
    }
    {
        SCOPED_TRACE("three boxed-in cows make no move, although they could fly");
        // bot on 1 2 8, hemmed in by 3 7 9 10 16
        auto s = Setup(5, 3, {3, 7, 9, 10, 16}, {1, 2, 8});
        ASSERT_EQ(s.CurrentPhase(), Phase::Moving);
        // The state would let three cows fly, so an empty answer here is the bot's own rule and
        // callers must expect it.
        EXPECT_FALSE(BotChoices::Move(s, BOT, {1, 2, 8}, First()));
    }
    {
        SCOPED_TRACE("no own line to close: a movable cow to a free adjacent point");
        auto s = Setup(4, 4, {1, 3, 5, 7}, {2, 12, 18, 24});
        const auto move = BotChoices::Move(s, BOT, {2, 12, 18, 24}, First());
        ASSERT_TRUE(move);
        // Which cow steps is left open; only the legality and the adjacency of the step are fixed.
        EXPECT_TRUE(s.IsLegalMove(BOT, *move));
        EXPECT_TRUE(board->AreAdjacent(move->From, move->To));
    }
}

TEST_F(MorabarabaBotTest, AShotTakesOneOfTheTargetsAndNoneWithoutOne) {
    // No targets give an empty result rather than a pick from zero choices.
    EXPECT_FALSE(BotChoices::Shot({}, First()));
    EXPECT_EQ(BotChoices::Shot({4, 9, 12}, Last()), 12);
}

TEST_F(MorabarabaBotTest, AgainstARandomPlayerTheBotOnlyMakesLegalStepsAlongTheLines) {
    std::mt19937 rng(7);
    // The upper bound is inclusive, hence n - 1, and n must be at least 1.
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::uniform_real_distribution<float> unit(0, 1);
    int botWins = 0, meWins = 0;
    for (int match = 0; match < 100; ++match) {
        MorabarabaState s(board, 12, 12);
        std::vector<int> botCows; // the bot's cows on the board, in the order they were placed
        int turn = ME;
        for (int step = 0; step < 1000 && !s.IsOver(); ++step) {
            // Checked before the step, so the LegalMoves list drawn from below can't be empty when
            // ME is to move.
            if (!s.CanMoveAnyCow(turn) || s.ThreeCowsMoveCount() >= 10) break;
            if (turn == BOT) {
                if (s.CurrentPhase() == Phase::Placing) {
                    const float draw = unit(rng);
                    const auto p = BotChoices::Placement(s, BOT, draw, pick);
                    ASSERT_TRUE(p);
                    s.Place(BOT, *p);
                    botCows.push_back(*p);
                } else {
                    const auto m = BotChoices::Move(s, BOT, botCows, pick);
                    if (!m) break; // boxed in with three: the bot waits for the turn timer
                    ASSERT_TRUE(board->AreAdjacent(m->From, m->To));
                    ASSERT_TRUE(s.IsFree(m->To));
                    // The move is applied first, then the cow's entry is overwritten in place,
                    // which keeps the placing order of the list.
                    s.Move(BOT, *m);
                    *std::find(botCows.begin(), botCows.end(), m->From) = m->To;
                }
                if (s.PendingShot() == BOT && !s.IsOver())
                    if (const auto t = BotChoices::Shot(s.ShootTargets(BOT), pick)) s.Shoot(BOT, *t);
            } else {
                if (s.CurrentPhase() == Phase::Placing) {
                    const auto points = s.LegalPlacements(ME);
                    s.Place(ME, points[static_cast<size_t>(pick(static_cast<int>(points.size())))]);
                } else {
                    const auto moves = s.LegalMoves(ME);
                    s.Move(ME, moves[static_cast<size_t>(pick(static_cast<int>(moves.size())))]);
                }
                if (s.PendingShot() == ME && !s.IsOver()) {
                    const auto targets = s.ShootTargets(ME);
                    const int t = targets[static_cast<size_t>(pick(static_cast<int>(targets.size())))];
                    s.Shoot(ME, t);
                    // A shot cow must leave the list too, or the bot could later propose a move
                    // from a point it no longer holds.
                    botCows.erase(std::find(botCows.begin(), botCows.end(), t));
                }
            }
            ASSERT_EQ(static_cast<int>(botCows.size()), s.OnBoard(BOT));
            turn = 1 - turn;
        }
        // A match cut short by a break or the step limit still counts for the seat that leads; a
        // draw counts for neither.
        botWins += s.Leader() == BOT;
        meWins += s.Leader() == ME;
    }
    // completing its own mills and blocking makes the bot the stronger side against random play
    EXPECT_GT(botWins, meWins);
}
