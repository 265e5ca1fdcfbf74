#include "engine/core/Random.h"
#include "games/tictactoe/AI.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>

using namespace Games::TicTacToe;
using Parameters = OpponentAI::Parameters;

namespace {

// A board from nine characters, row by row: 'C' the computer's cell, 'P' the player's, '.' free.
TicTacToeState Board(const std::string& cells) {
    std::vector<int> computer, player;
    for (int i = 0; i < 9; ++i) {
        if (cells[static_cast<size_t>(i)] == 'C') computer.push_back(i);
        if (cells[static_cast<size_t>(i)] == 'P') player.push_back(i);
    }
    TicTacToeState s(player.size() >= computer.size() ? Side::Player : Side::Opponent);
    size_t c = 0, p = 0;
    while (c < computer.size() || p < player.size()) {
        auto& list = s.Turn() == Side::Player ? player : computer;
        auto& next = s.Turn() == Side::Player ? p : c;
        if (next < list.size())
            EXPECT_TRUE(s.Mark(s.Turn(), list[next++]));
        else
            s.PassTurn();
    }
    return s;
}

Parameters WithBlockChance(float chance) {
    Parameters p;
    p.stopPlayerChance = chance;
    return p;
}

// How often each cell is chosen on the board over `trials` seeded choices.
std::map<int, int> Choices(const std::string& board, const Parameters& parameters, int trials,
                           uint32_t seed = 99) {
    Engine::Random::Seed(seed);
    const auto state = Board(board);
    std::map<int, int> counts;
    for (int i = 0; i < trials; ++i) {
        const auto cell = OpponentAI::BestCell(state, parameters);
        EXPECT_TRUE(cell.has_value());
        if (cell) ++counts[*cell];
    }
    return counts;
}

// Four standard deviations of an observed rate over n trials around the chance p.
double Tolerance(double p, int n) {
    return 4 * std::sqrt(p * (1 - p) / n);
}

} // namespace

TEST(OpponentAI, LineScores) {
    struct Case {
        const char* board;
        Line line;
        int score, danger;
        bool anyFree;
    };
    const std::vector<Case> cases{
        {".........", {0, 1, 2}, 0, 0, true},  {"CC.......", {0, 1, 2}, 2, 0, true},
        {"C.P......", {0, 1, 2}, 0, 1, true},  {"PP.C.C...", {0, 1, 2}, -2, 2, true},
        {"CCP......", {0, 1, 2}, -1, 1, false}, {"P..C..C..", {0, 3, 6}, -1, 1, false},
        {"..C.C.P..", {2, 4, 6}, -1, 1, false}, {"....P...C", {0, 4, 8}, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        const auto s = Board(c.board);
        EXPECT_EQ(OpponentAI::GetScore(s, c.line), c.score);
        EXPECT_EQ(OpponentAI::GetDangerLevel(s, c.line), c.danger);
        EXPECT_EQ(OpponentAI::IsAnyNotSelectedSpace(s, c.line), c.anyFree);
    }
    // the first free cell is taken, never a taken one before it; a full line has none
    const auto s = Board("P.C.....C");
    EXPECT_EQ(OpponentAI::GetAIFreeSpace(s, {0, 1, 2}), 1);
    EXPECT_EQ(OpponentAI::GetFreeSpace(s, {2, 5, 8}), 5);
    const auto full = Board("CCP......");
    EXPECT_THROW(OpponentAI::GetFreeSpace(full, {0, 1, 2}), std::logic_error);
    EXPECT_THROW(OpponentAI::GetAIFreeSpace(full, {0, 1, 2}), std::logic_error);
}

TEST(OpponentAI, ChoicesOnBoardsWhereTheChoiceIsSettled) {
    // with blocking certain, only the order of the tests decides
    struct Case {
        const char* what;
        const char* board;
        float blockChance;
        int cell;
    };
    const std::vector<Case> cases{
        {"its own row before the player's row", "CC.PP....", 1, 2},
        {"its own column before the player's column", "PC..C.P..", 1, 7},
        {"its own line first in scan order: the row before the column", "CC.CPP..P", 1, 2},
        {"its own line whatever the player threatens, never blocking", "CC.PP....", 0, 2},
        {"a block of the player's diagonal", "P..CP....", 1, 8},
        {"a full line of the player's is skipped; the first open one in scan order is blocked",
         "PPC.P....", 1, 7},
        {"without a block, its one best line: the column of its cell", "P.C.P....", 0, 5},
        {"the last free cell", "CPCPPCC.P", 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            Engine::Random::Seed(seed);
            EXPECT_EQ(OpponentAI::BestCell(Board(c.board), WithBlockChance(c.blockChance)), c.cell);
        }
    }
    EXPECT_EQ(OpponentAI::BestCell(Board("CPCPPCCCP"), Parameters{}), std::nullopt) << "a full board";
}

TEST(OpponentAI, BlocksWithTheGivenChance) {
    // The player threatens the diagonal (0, 4, 8); when the computer does not block it extends its
    // column (2, 5, 8), which starts with its own cell, so 8 is taken exactly when it blocks.
    const int trials = 4000;
    for (float chance : {0.1f, 0.5f, 0.75f, 0.9f}) {
        SCOPED_TRACE(chance);
        const auto counts = Choices("P.C.P....", WithBlockChance(chance), trials);
        const int blocks = counts.count(8) ? counts.at(8) : 0;
        const int extends = counts.count(5) ? counts.at(5) : 0;
        EXPECT_EQ(blocks + extends, trials);
        EXPECT_NEAR(static_cast<double>(blocks) / trials, chance, Tolerance(chance, trials));
    }
}

TEST(OpponentAI, TiedLinesReplaceTheChosenOneByAFairDraw) {
    // Its one cell 0 gives the row, the column and the diagonal from 0 a score of 1, in that order: the
    // column replaces the row with chance 1/2, and the diagonal replaces either with chance 1/2.
    const int trials = 4000;
    const auto counts = Choices("C....P...", WithBlockChance(0), trials);
    const std::map<int, double> expected{{1, 0.25}, {3, 0.25}, {4, 0.5}};
    int total = 0;
    for (const auto& [cell, n] : counts) {
        ASSERT_TRUE(expected.count(cell)) << "cell " << cell;
        EXPECT_NEAR(static_cast<double>(n) / trials, expected.at(cell), Tolerance(expected.at(cell), trials))
            << "cell " << cell;
        total += n;
    }
    EXPECT_EQ(total, trials);
}

TEST(OpponentAI, WithoutACellOfItsOwnItTakesARandomFreeCell) {
    const int trials = 8000;
    const auto counts = Choices("....P....", Parameters{}, trials);
    EXPECT_EQ(counts.count(4), 0u);
    EXPECT_EQ(counts.size(), 8u);
    for (const auto& [cell, n] : counts)
        EXPECT_NEAR(static_cast<double>(n) / trials, 1.0 / 8, Tolerance(1.0 / 8, trials)) << "cell " << cell;
}

TEST(OpponentAI, ADifficultyTakesItsSetAndAnUnknownOneKeepsTheSetInUse) {
    OpponentAI ai;
    ai.easyParameters.stopPlayerChance = 0.1f;
    ai.mediumParameters.stopPlayerChance = 0.5f;
    ai.hardParameters.stopPlayerChance = 1;
    ai.SetDifficulty(OpponentAI::Difficulty::Hard);
    EXPECT_EQ(ai.currentDifficulty, OpponentAI::Difficulty::Hard);
    EXPECT_EQ(ai.currentDifficultyParameters.stopPlayerChance, 1);
    ai.SetDifficulty(OpponentAI::Difficulty::Easy);
    EXPECT_EQ(ai.currentDifficultyParameters.stopPlayerChance, 0.1f);
    ai.SetDifficulty(static_cast<OpponentAI::Difficulty>(7));
    EXPECT_EQ(ai.currentDifficulty, OpponentAI::Difficulty::Easy);
    EXPECT_EQ(ai.currentDifficultyParameters.stopPlayerChance, 0.1f);
    // every set starts from the same defaults
    const Parameters defaults;
    EXPECT_EQ(defaults.minThinkTime, 1);
    EXPECT_EQ(defaults.maxThinkTime, 3);
    EXPECT_EQ(defaults.noSelectionChance, 0.1f);
    EXPECT_EQ(defaults.stopPlayerChance, 0.5f);
}
