/*
 * Compares the loaded ludo board with a layout worked out by arithmetic. Each position has one
 * index: 0 to 15 are home spots, 16 to 67 the shared track, 68 to 91 the four colour columns with
 * their goals. Paths, starts and goals are given as such indexes, so one formula per colour covers
 * them. The last test edits copies of the board's JSON and expects each broken one to be refused
 * with a fitting reason.
 */
#include "games/ludo/LudoBoard.h"
#include "engine/assets/Assets.h"
#include "engine/testing/TestEngine.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

using namespace Games::Ludo;
using Kind = LudoBoard::PositionKind;

namespace {
struct LudoBoardTest : ::testing::Test {
    // Members are built in the order they are declared, so the engine exists before Load runs for
    // the board.
    Engine::Testing::TestEngine engine;
    std::shared_ptr<const LudoBoard> board = LudoBoard::Load();
};

// The expected indexes depend on this order: the colour at place c has its home spots from 4 * c
// and its column from 68 + 6 * c.
constexpr TokenColor COLORS[] = {TokenColor::Blue, TokenColor::Green, TokenColor::Red, TokenColor::Yellow};
} // namespace

TEST_F(LudoBoardTest, PositionsFollowTheSharedOrder) {
    ASSERT_EQ(board->PositionCount(), 92);
    for (int i = 0; i < 92; ++i) {
        const auto& p = board->PositionAt(i);
        EXPECT_EQ(p.Index, i);
        if (i < 16) {
            EXPECT_EQ(p.Kind, Kind::HomeSpot) << i;
            EXPECT_EQ(p.Color, COLORS[i / 4]) << i;
        } else if (i < 68) {
            EXPECT_EQ(p.Kind, Kind::Track) << i;
            EXPECT_FALSE(p.Color.has_value()) << i;
        } else {
            // Index 79 gives (79 - 68) / 6 = 1, which is green, with remainder 5, the last square
            // of the column and so the goal.
            const int column = (i - 68) / 6;
            EXPECT_EQ(p.Kind, (i - 68) % 6 == 5 ? Kind::Goal : Kind::HomeColumn) << i;
            EXPECT_EQ(p.Color, COLORS[column]) << i;
        }
    }
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(board->HomeSpots(COLORS[c]), (std::vector<int>{4 * c, 4 * c + 1, 4 * c + 2, 4 * c + 3}));
}

TEST_F(LudoBoardTest, EveryColourWalksFiftyOneTrackSquaresThenItsOwnColumn) {
    // The starts lie 13 apart, a quarter of the 52 track squares.
    const int starts[] = {16, 29, 42, 55};
    for (int c = 0; c < 4; ++c) {
        const TokenColor color = COLORS[c];
        const auto& path = board->Path(color);
        SCOPED_TRACE(std::string(LudoBoard::ColorName(color)));
        ASSERT_EQ(path.size(), 57u);
        EXPECT_EQ(board->Start(color), starts[c]);
        // the shared track from the start square, wrapping from 67 to 16, leaving out the square before
        // the start: that is where the path turns into the column
        for (int i = 0; i < 51; ++i)
            EXPECT_EQ(path[i], 16 + (starts[c] - 16 + i) % 52) << i;
        // For yellow, start 55 lies 39 squares after 16: place 12 is 67, place 13 wraps to 16 and
        // place 50 is 53. Square 54 would be next on the track but is left out.
        EXPECT_EQ(path[50], 16 + (starts[c] - 16 + 50) % 52);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(path[51 + i], 68 + 6 * c + i) << i;
        EXPECT_EQ(board->Goal(color), 68 + 6 * c + 5);
        // PlaceInPath must be the inverse of the path, which also means that no square occurs in
        // it twice.
        for (int i = 0; i < 57; ++i)
            EXPECT_EQ(board->PlaceInPath(color, path[i]), i);
        // the square before the start and the other colours' columns are not on the path
        EXPECT_EQ(board->PlaceInPath(color, 16 + (starts[c] - 16 + 51) % 52), -1);
        for (int other = 0; other < 4; ++other)
            if (other != c) {
                EXPECT_EQ(board->PlaceInPath(color, 68 + 6 * other), -1);
            }
        // A colour's own home spots are not part of its path either.
        EXPECT_EQ(board->PlaceInPath(color, 4 * c), -1);
    }
}

TEST_F(LudoBoardTest, CellsAreDistinctAndEveryStepOfAPathGoesToANeighbouringCell) {
    std::set<std::pair<int, int>> cells;
    for (const auto& p : board->Positions()) {
        // The insert reports false when an earlier position already took the cell.
        EXPECT_TRUE(cells.insert({p.X, p.Y}).second) << p.Index;
        EXPECT_TRUE(p.X >= 0 && p.X < 15 && p.Y >= 0 && p.Y < 15) << p.Index;
    }
    for (TokenColor color : COLORS) {
        const auto& path = board->Path(color);
        for (size_t i = 1; i < path.size(); ++i) {
            const auto& a = board->PositionAt(path[i - 1]);
            const auto& b = board->PositionAt(path[i]);
            const int dx = std::abs(a.X - b.X), dy = std::abs(a.Y - b.Y);
            // A diagonal step counts as neighbouring; staying on the same cell does not.
            EXPECT_TRUE(dx <= 1 && dy <= 1 && dx + dy > 0) << LudoBoard::ColorName(color) << " place " << i;
        }
    }
}

TEST_F(LudoBoardTest, LoadingTwiceGivesTheSameBoardAndBadIndexesAreRefused) {
    // The pointers are compared, not the contents: both calls must share one board.
    EXPECT_EQ(LudoBoard::Load().get(), board.get());
    EXPECT_THROW(board->PositionAt(92), std::out_of_range);
    EXPECT_THROW(board->PositionAt(-1), std::out_of_range);
    // An index off the board gives -1 here, the same answer as for a square off the path, whereas
    // PositionAt throws.
    EXPECT_EQ(board->PlaceInPath(TokenColor::Blue, 500), -1);
    EXPECT_FALSE(board->IsHomeSpotOf(TokenColor::Blue, 4));
    EXPECT_TRUE(board->IsHomeSpotOf(TokenColor::Green, 4));
    EXPECT_THROW(LudoBoard::ColorOf(4), std::out_of_range);
    EXPECT_THROW(board->Path(static_cast<TokenColor>(7)), std::out_of_range);
}

TEST_F(LudoBoardTest, ABrokenBoardFileIsRefusedWithItsReason) {
    const auto good = Engine::Resources::Assets::ReadJson(LudoBoard::ASSET_PATH);
    // The unedited file has to pass first, so that each refusal below comes from its edit alone.
    ASSERT_NO_THROW(LudoBoard::FromJson(good));
    // The reason is a piece of text that the error message must contain. Among the edited values,
    // 73 is blue's goal, 80 the first square of red's column, 55 yellow's own start and 92 the
    // first index past the board.
    struct Case {
        const char* what;
        std::function<void(nlohmann::ordered_json&)> edit;
        const char* reason;
    } cases[] = {
        {"three tokens", [](auto& j) { j["tokensPerColor"] = 3; }, "tokensPerColor"},
        {"colours reordered", [](auto& j) { std::swap(j["colors"][0], j["colors"][1]); }, "in that order"},
        {"unknown kind", [](auto& j) { j["positions"][20]["kind"] = "bridge"; }, "position 20"},
        {"shared cell", [](auto& j) { j["positions"][21]["cell"] = j["positions"][20]["cell"]; }, "cell"},
        {"three home spots", [](auto& j) { j["homeSpots"]["red"].erase(3); }, "must list 4"},
        {"foreign home spot", [](auto& j) { j["homeSpots"]["red"][0] = 0; }, "not a red home spot"},
        {"no goal", [](auto& j) { j["paths"]["green"].erase(j["paths"]["green"].size() - 1); }, "green goal"},
        {"another colour's goal", [](auto& j) { j["paths"]["green"].back() = 73; }, "green goal"},
        {"through a foreign column", [](auto& j) { j["paths"]["blue"][51] = 80; }, "another colour"},
        {"square twice", [](auto& j) { j["paths"]["yellow"][1] = 55; }, "twice"},
        {"off the board", [](auto& j) { j["paths"]["yellow"][1] = 92; }, "not on the board"},
        {"starts in the column", [](auto& j) { std::swap(j["paths"]["red"][0], j["paths"]["red"][51]); },
         "shared track"},
        {"missing path", [](auto& j) { j["paths"].erase("red"); }, "\"red\""},
    };
    for (const auto& c : cases) {
        // A new copy each time keeps the edits from adding up.
        auto json = good;
        c.edit(json);
        try {
            LudoBoard::FromJson(json);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            // Only runtime_error is caught. An exception from the JSON library or an out_of_range
            // is of another type and would fail the test, so the loader has to report these faults
            // itself.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
}
