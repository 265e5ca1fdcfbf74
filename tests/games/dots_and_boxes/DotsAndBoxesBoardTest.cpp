/*
 * Checks the geometry of the dots-and-boxes grid: how lines and boxes are numbered, which lines
 * border which box, and what is refused. A line is named by direction and coordinates or by one
 * running number, and the tests convert both ways and compare. Border relations are also checked
 * from both ends, from box to sides and from line to boxes. Lookups by coordinates answer with an
 * empty value outside the grid, while lookups by number throw.
 */
#include "games/dots_and_boxes/DotsAndBoxesBoard.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

using namespace Games::DotsAndBoxes;

namespace {
constexpr auto H = Direction::Horizontal;
constexpr auto V = Direction::Vertical;

// A missing line is reported with its name and becomes -1, so the test goes on to its other checks
// without reading an empty optional.
int Line(const DotsAndBoxesBoard& b, Direction d, int x, int y) {
    auto index = b.IndexOf(d, x, y);
    EXPECT_TRUE(index.has_value()) << DotsAndBoxesBoard::LineName({d, x, y});
    return index.value_or(-1);
}
} // namespace

// Sizes count dots, not boxes: 3 by 3 dots give 2 * 3 = 6 horizontals, 3 * 2 = 6 verticals and 2 *
// 2 = 4 boxes.
TEST(DotsAndBoxesBoard, AThreeByThreeGridHasSixLinesEachWayAndFourBoxesWithTheirSides) {
    DotsAndBoxesBoard b(3, 3);
    EXPECT_EQ(b.HorizontalCount(), 6);
    EXPECT_EQ(b.VerticalCount(), 6);
    EXPECT_EQ(b.BoxCount(), 4);
    const auto& box = b.BoxAt(*b.BoxIndexOf(0, 0));
    EXPECT_EQ(box.Sides[0], Line(b, H, 0, 1)); // top
    EXPECT_EQ(box.Sides[1], Line(b, H, 0, 0)); // bottom
    EXPECT_EQ(box.Sides[2], Line(b, V, 0, 0)); // left
    EXPECT_EQ(box.Sides[3], Line(b, V, 1, 0)); // right
    // the vertical line (1, 0) is the right side of box (0, 0) and the left side of box (1, 0)
    const auto boxes = b.BoxesOfLine(Line(b, V, 1, 0));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], *b.BoxIndexOf(0, 0));
    EXPECT_EQ(boxes[1], *b.BoxIndexOf(1, 0));
    EXPECT_EQ(b.BoxAt(boxes[1]).Sides[2], Line(b, V, 1, 0));
}

TEST(DotsAndBoxesBoard, LinesAreNumberedHorizontalsFirstAndEveryNumberNamesItsCoordinates) {
    DotsAndBoxesBoard b(5, 4); // R = 5 dots along x, C = 4 along y
    // 4 * 4 = 16 horizontals, 5 * 3 = 15 verticals and 4 * 3 = 12 boxes, so the line numbers run
    // from 0 to 30. Unequal sides expose a mix-up of x and y.
    EXPECT_EQ(b.HorizontalCount(), 16);
    EXPECT_EQ(b.VerticalCount(), 15);
    EXPECT_EQ(b.BoxCount(), 12);
    std::map<int, int> sidesOf; // line -> boxes it is a side of
    for (int box = 0; box < b.BoxCount(); ++box)
        for (int side : b.BoxAt(box).Sides)
            ++sidesOf[side];
    for (int line = 0; line < b.LineCount(); ++line) {
        const LineKey key = b.LineAt(line);
        EXPECT_EQ(key.Dir, line < 16 ? H : V) << line;
        EXPECT_EQ(b.IndexOf(key), line);
        // Lines on the rim border one box and all others two. The rim is y 0 or 3 for horizontals
        // and x 0 or 4 for verticals.
        const bool outer = key.Dir == H ? (key.Y == 0 || key.Y == 3) : (key.X == 0 || key.X == 4);
        EXPECT_EQ(sidesOf[line], outer ? 1 : 2) << DotsAndBoxesBoard::LineName(key);
        EXPECT_EQ(static_cast<int>(b.BoxesOfLine(line).size()), sidesOf[line]);
    }
    EXPECT_EQ(b.LineAt(0), (LineKey{H, 0, 0}));
    EXPECT_EQ(b.LineAt(1), (LineKey{H, 0, 1}));
    EXPECT_EQ(b.LineAt(16), (LineKey{V, 0, 0}));
    // Within a direction y runs fastest: 16 horizontals + 4 * 3 + 2 = 30, the last line.
    EXPECT_EQ(b.LineAt(30), (LineKey{V, 4, 2}));
    EXPECT_EQ(DotsAndBoxesBoard::LineName({H, 2, 0}), "line_H_2_0");
    EXPECT_EQ(DotsAndBoxesBoard::LineName({V, 0, 3}), "line_V_0_3");
}

TEST(DotsAndBoxesBoard, CoordinatesOutsideTheGridNameNoLine) {
    DotsAndBoxesBoard b(5, 4);
    // A horizontal needs x from 0 to 3 and y from 0 to 3, a vertical x from 0 to 4 and y from 0 to
    // 2. Most entries miss a limit by just one, and the last has an unknown direction.
    const LineKey outside[] = {{H, 4, 0}, {H, -1, 0}, {H, 0, 4}, {H, 0, -1}, {V, 5, 0},
                               {V, 0, 3}, {V, -1, 2}, {V, 0, -1}, {static_cast<Direction>(7), 0, 0}};
    for (const auto& key : outside)
        EXPECT_FALSE(b.IndexOf(key).has_value()) << DotsAndBoxesBoard::LineName(key) << " " << static_cast<int>(key.Dir);
    EXPECT_THROW(b.LineAt(-1), std::out_of_range);
    EXPECT_THROW(b.LineAt(b.LineCount()), std::out_of_range);
    EXPECT_THROW(b.BoxAt(b.BoxCount()), std::out_of_range);
    EXPECT_FALSE(b.BoxIndexOf(4, 0).has_value());
}

TEST(DotsAndBoxesBoard, TheShippedGridIsFiveByFiveAndBadSizesAreRefused) {
    // Load reads the shipped grid file, so the engine is set up first.
    Engine::Testing::TestEngine engine;
    auto shipped = DotsAndBoxesBoard::Load();
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->RowsCount(), 5);
    EXPECT_EQ(shipped->ColumnsCount(), 5);
    // 4 * 5 horizontals and 5 * 4 verticals.
    EXPECT_EQ(shipped->LineCount(), 40);
    EXPECT_EQ(shipped->BoxCount(), 16);

    // One side too small, a missing member, text in place of a number, a side too large, and an
    // array in place of an object.
    for (const char* text : {R"({"rowsCount":1,"columnsCount":5})", R"({"rowsCount":5})",
                             R"({"rowsCount":"5","columnsCount":5})", R"({"rowsCount":5,"columnsCount":500})", "[]"})
        EXPECT_THROW(DotsAndBoxesBoard::FromJson(nlohmann::ordered_json::parse(text)), std::runtime_error) << text;
    EXPECT_THROW(DotsAndBoxesBoard(2, 1), std::invalid_argument);
    // Two by two dots is the smallest grid that holds a box.
    EXPECT_NO_THROW(DotsAndBoxesBoard(2, 2));
}
