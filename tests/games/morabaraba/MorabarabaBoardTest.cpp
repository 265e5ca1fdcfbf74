#include "games/morabaraba/MorabarabaBoard.h"
#include "engine/assets/Assets.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>

using namespace Games::Morabaraba;

namespace {
struct MorabarabaBoardTest : ::testing::Test {
    // Declared before the board, so it is constructed before Load runs and destroyed after the
    // board pointer is released.
    Engine::Testing::TestEngine engine;
    std::shared_ptr<const MorabarabaBoard> board = MorabarabaBoard::Load();
};
} // namespace

TEST_F(MorabarabaBoardTest, TheShippedBoardHasTwentyFourPointsInRingsClockwiseFromTheTopLeft) {
    ASSERT_EQ(board->PointCount(), 24);
    // the outer ring 1-8, the middle 9-16, the inner 17-24; each clockwise from its top-left corner
    const std::vector<std::pair<int, int>> outer = {{0, 0}, {3, 0}, {6, 0}, {6, 3},
                                                    {6, 6}, {3, 6}, {0, 6}, {0, 3}};
    for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < 8; ++i) {
            const auto& p = board->PointAt(ring * 8 + i + 1);
            // The outer ring shrinks toward the centre (3, 3) by thirds. The offsets are 0 or 3
            // either way, so the division is exact: for point 9 on ring 1, 3 + (0 - 3) * 2 / 3
            // gives 1.
            EXPECT_EQ(p.X, 3 + (outer[i].first - 3) * (3 - ring) / 3) << p.Id;
            EXPECT_EQ(p.Y, 3 + (outer[i].second - 3) * (3 - ring) / 3) << p.Id;
        }
}

TEST_F(MorabarabaBoardTest, AdjacencyRunsAlongTheRingsTheMidSidesAndTheDiagonals) {
    struct Case {
        int point;
        std::set<int> adjacent;
    };
    const std::vector<Case> cases = {
        {1, {2, 8, 9}},           // outer corner: its ring and the diagonal
        {2, {1, 3, 10}},          // outer mid-side: its ring and across
        {9, {1, 10, 16, 17}},     // middle corner
        {10, {2, 9, 11, 18}},     // middle mid-side
        {17, {9, 18, 24}},        // inner corner
        {24, {16, 17, 23}},       // inner mid-side
    };
    for (const auto& c : cases) {
        const auto& adjacent = board->PointAt(c.point).Adjacent;
        // Compared as sets, so the order of neighbours in the asset is free.
        EXPECT_EQ(std::set<int>(adjacent.begin(), adjacent.end()), c.adjacent) << c.point;
    }
    for (const auto& p : board->Points())
        for (int q : p.Adjacent)
            EXPECT_TRUE(board->AreAdjacent(q, p.Id)) << p.Id << "-" << q;
    // Points 1 and 3 share a line, but 2 stands between them. Ids off the board, 0 and 25, answer
    // false instead of throwing.
    EXPECT_FALSE(board->AreAdjacent(1, 3));
    EXPECT_FALSE(board->AreAdjacent(0, 1));
    EXPECT_FALSE(board->AreAdjacent(24, 25));
}

TEST_F(MorabarabaBoardTest, TheMillsAreTheRingSidesThenTheCrossLinesThenTheDiagonals) {
    const auto& mills = board->Mills();
    ASSERT_EQ(mills.size(), 20u);
    EXPECT_EQ(mills[0], (MorabarabaBoard::Line{1, 2, 3}));
    // The last side of a ring wraps round to its first corner.
    EXPECT_EQ(mills[3], (MorabarabaBoard::Line{7, 8, 1}));
    EXPECT_EQ(mills[11], (MorabarabaBoard::Line{23, 24, 17}));
    EXPECT_EQ(mills[12], (MorabarabaBoard::Line{2, 10, 18}));
    EXPECT_EQ(mills[15], (MorabarabaBoard::Line{8, 16, 24}));
    EXPECT_EQ(mills[16], (MorabarabaBoard::Line{1, 9, 17}));
    EXPECT_EQ(mills[19], (MorabarabaBoard::Line{7, 15, 23}));
    // every line runs along the board's lines, and every point lies on a corner's three or a mid-side's two
    for (const auto& line : mills) {
        EXPECT_TRUE(board->AreAdjacent(line[0], line[1]));
        EXPECT_TRUE(board->AreAdjacent(line[1], line[2]));
    }
    // Odd ids are corners, with two ring sides and a diagonal; even ids are mid-sides, with one
    // ring side and a cross line.
    for (int p = 1; p <= 24; ++p)
        EXPECT_EQ(board->MillsThrough(p).size(), (p - 1) % 2 == 0 ? 3u : 2u) << p;
    EXPECT_TRUE(board->MillsThrough(25).empty());
}

TEST_F(MorabarabaBoardTest, BrokenFilesAreRefusedWithTheReason) {
    const auto good = Engine::Resources::Assets::ReadJson(MorabarabaBoard::ASSET_PATH);
    struct Case {
        const char* what;
        std::function<void(nlohmann::ordered_json&)> breakIt;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"ids out of order", [](auto& j) { j["points"][3]["id"] = 5; }, "ids follow the list order"},
        {"unknown neighbour", [](auto& j) { j["points"][0]["adjacent"].push_back(25); }, "is not a point"},
        {"self neighbour", [](auto& j) { j["points"][0]["adjacent"].push_back(1); }, "adjacent to itself"},
        {"two-point line", [](auto& j) { j["mills"][0] = {1, 2}; }, "three points"},
        {"repeated line", [](auto& j) { j["mills"][1] = {3, 2, 1}; }, "repeats"},
        {"shared cell", [](auto& j) { j["points"][1]["cell"] = {0, 0}; }, "shares its cell"},
        {"no mills", [](auto& j) { j.erase("mills"); }, "\"mills\""},
    };
    for (const auto& c : cases) {
        // A fresh copy per case, so one damage can't hide behind another.
        auto json = good;
        c.breakIt(json);
        try {
            MorabarabaBoard::FromJson(json);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::runtime_error& e) {
            // The reason is only a part of the message. An exception of another type, such as one
            // from the JSON library, isn't caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
}
