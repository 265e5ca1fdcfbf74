/*
 * Checks the board from two sides: the shipped file must load into a sound board, and a copy with
 * a single fault must be refused for that very fault. The fixture gets its board from
 * SnakeLadderBoard::Load, and the first two tests go through its presets, squares, blocks and
 * formations. The last test reads the same file as JSON, damages a new copy for each case and
 * passes it to FromJson.
 */
#include "games/snakes_and_ladders/SnakeLadderBoard.h"
#include "engine/assets/Assets.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

using namespace Games::SnakeAndLadder;

namespace {
struct SnakeLadderBoardTest : ::testing::Test {
    // Declared before board because members are built in this order: the engine is up when Load
    // runs, and it is destroyed after the board pointer.
    Engine::Testing::TestEngine engine;
    std::shared_ptr<const SnakeLadderBoard> board = SnakeLadderBoard::Load();
};

// Requires room for at least four pawns and a formation for each count from 1 up to Slots. The
// text in what only labels failures.
void ExpectFormationsFor(const SnakeLadderBoard::Block& block, const std::string& what) {
    EXPECT_GE(block.Slots, 4) << what;
    // Filled first and checked after the loop, so the formations may be listed in any order.
    std::set<int> counts;
    for (const auto& f : block.Formations) {
        counts.insert(f.PieceCount);
        EXPECT_EQ(static_cast<int>(f.PiecePoses.size()), f.PieceCount) << what;
        // pawns sharing a square never sit on one point
        std::set<std::pair<float, float>> points;
        for (const auto& p : f.PiecePoses)
            EXPECT_TRUE(points.insert({p.x, p.y}).second) << what << ", " << f.PieceCount << " pawns";
    }
    for (int n = 1; n <= block.Slots; ++n)
        EXPECT_TRUE(counts.count(n)) << what << " has no formation for " << n << " pawns";
}
} // namespace

// The presets every client ships: the server names them, so each must be sound on its own.
TEST_F(SnakeLadderBoardTest, ShippedPresetsAreSound) {
    const auto& presets = board->Presets();
    ASSERT_GE(presets.size(), 2u);
    std::set<std::string> ids;
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.Id);
        EXPECT_TRUE(ids.insert(preset.Id).second);
        EXPECT_FALSE(preset.Ladders.empty());
        EXPECT_FALSE(preset.Snakes.empty());
        // Gathered over ladders and snakes together, so a ladder that ends on a snake's mouth is
        // found too.
        std::set<int> starts, ends;
        for (const auto& l : preset.Ladders) {
            EXPECT_LT(l.From, l.To);
            EXPECT_NE(l.To, 100) << "a ladder's top on the last square";
            EXPECT_GE(l.From, 1);
        }
        // Mirrors the ladder check: the lower end, here To, must be at least 1, and the strict
        // comparison keeps the other end above it.
        for (const auto& s : preset.Snakes) {
            EXPECT_GT(s.From, s.To);
            EXPECT_NE(s.From, 100) << "a snake's mouth on the last square";
            EXPECT_GE(s.To, 1);
        }
        for (const auto* list : {&preset.Ladders, &preset.Snakes})
            for (const auto& j : *list) {
                // Two jumps may share an end but not a start, since a pawn on a square must have
                // one place to go. Hence only this insert is checked.
                EXPECT_TRUE(starts.insert(j.From).second) << "two jumps start on " << j.From;
                ends.insert(j.To);
            }
        // Runs after both lists are read, because an end can match a start that is listed later.
        for (int end : ends)
            EXPECT_FALSE(starts.count(end)) << "square " << end << " ends one jump and starts another";
    }
    EXPECT_TRUE(board->FindPreset("preset-a"));
    EXPECT_TRUE(board->FindPreset("preset-b"));
    EXPECT_FALSE(board->FindPreset("Preset-A")); // ids compare exactly
    EXPECT_FALSE(board->FindPreset(""));
}

TEST_F(SnakeLadderBoardTest, SquaresRunInOrderAcrossTheGridAndEveryPlaceHasItsFormations) {
    // 100 distinct cells, all within 0 to 9 on both axes, fill the 10 by 10 grid without a gap.
    std::set<std::pair<int, int>> cells;
    for (int n = 1; n <= 100; ++n) {
        const auto& square = board->Square(n);
        EXPECT_TRUE(cells.insert({square.X, square.Y}).second) << n;
        EXPECT_TRUE(square.X >= 0 && square.X < 10 && square.Y >= 0 && square.Y < 10) << n;
        if (n > 1) {
            const auto& before = board->Square(n - 1);
            // A distance of 1 means that neighbours share an edge. Turning from (9, 0) to (9, 1)
            // gives 0 + 1 = 1, while going back to (0, 1) would give 9 + 1 = 10.
            EXPECT_EQ(std::abs(square.X - before.X) + std::abs(square.Y - before.Y), 1) << n;
        }
        ExpectFormationsFor(square, "square " + std::to_string(n));
    }
    EXPECT_EQ(board->Square(1).Y, 0);
    EXPECT_EQ(board->Square(100).Y, 9);
    ExpectFormationsFor(board->StartBlock(), "the start block");
    ExpectFormationsFor(board->WaitingBlock(), "the waiting block");
    // Squares are numbered from 1, so 0 and 101 are the nearest numbers outside.
    EXPECT_THROW(board->Square(0), std::out_of_range);
    EXPECT_THROW(board->Square(101), std::out_of_range);
    // A second Load must hand back the same object, not an equal copy, while the fixture holds the
    // first.
    EXPECT_EQ(SnakeLadderBoard::Load().get(), board.get());
}

TEST_F(SnakeLadderBoardTest, ABrokenBoardFileIsRefusedWithItsReason) {
    const auto good = Engine::Resources::Assets::ReadJson(SnakeLadderBoard::ASSET_PATH);
    // The unedited file has to pass first; otherwise a refusal below would not prove that the edit
    // caused it.
    ASSERT_NO_THROW(SnakeLadderBoard::FromJson(good));
    using J = nlohmann::ordered_json;
    struct Case {
        const char* what;
        // Makes one fault in the copy. Array indexes start at 0, so squares[5] is square 6, which
        // the expected message names. The chain case adds a ladder from 2 to 17, where preset-a
        // already has a snake's mouth.
        std::function<void(J&)> edit;
        // A fragment of the expected message. It shows that the intended check refused the file
        // and not another one.
        const char* reason;
    } cases[] = {
        {"99 squares", [](J& j) { j["squares"].erase(99); }, "the 100 squares"},
        {"squares out of order", [](J& j) { std::swap(j["squares"][3], j["squares"][4]); }, "in order"},
        {"shared cell", [](J& j) { j["squares"][5]["cell"] = j["squares"][4]["cell"]; }, "square 6 shares"},
        {"three slots", [](J& j) { j["slotsPerSquare"] = 3; }, "each of 4 pawns"},
        {"no formation for three", [](J& j) { j["formations"].erase(2); }, "every pawn count"},
        {"formation short of a point", [](J& j) { j["formations"][1]["piecePoses"].erase(1); }, "exactly 2"},
        {"small start block", [](J& j) { j["startBlock"]["slots"] = 2; }, "\"startBlock\""},
        {"no waiting block", [](J& j) { j.erase("waitingBlock"); }, "\"waitingBlock\""},
        {"no presets", [](J& j) { j["presets"] = J::array(); }, "at least one preset"},
        {"two presets, one id", [](J& j) { j["presets"][1]["id"] = "preset-a"; }, "two presets"},
        {"ladder top on 100",
         [](J& j) { j["presets"][0]["ladders"].push_back({{"foot", 90}, {"top", 100}}); }, "ladder's top"},
        {"snake mouth on 100",
         [](J& j) { j["presets"][0]["snakes"].push_back({{"mouth", 100}, {"tail", 2}}); }, "snake's mouth"},
        {"a chain", [](J& j) { j["presets"][0]["ladders"].push_back({{"foot", 2}, {"top", 17}}); },
         "ends one jump and starts another"},
        {"two jumps from one square",
         [](J& j) { j["presets"][0]["snakes"].push_back({{"mouth", 4}, {"tail", 1}}); }, "start on square 4"},
        {"a ladder leading down",
         [](J& j) { j["presets"][1]["ladders"].push_back({{"foot", 60}, {"top", 44}}); }, "must lead up"},
        {"a snake leading up", [](J& j) { j["presets"][1]["snakes"].push_back({{"mouth", 2}, {"tail", 10}}); },
         "must lead down"},
        {"off the board", [](J& j) { j["presets"][1]["snakes"].push_back({{"mouth", 12}, {"tail", 0}}); },
         "1 to 100"},
    };
    for (const auto& c : cases) {
        // A copy for each case, so faults do not pile up and good stays whole.
        auto json = good;
        c.edit(json);
        try {
            SnakeLadderBoard::FromJson(json);
            // Reached only if FromJson did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            // Only a std::runtime_error gets here; an exception of another type leaves the loop
            // and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
}
