/*
 * Checks where layout groups put their children, by comparing rectangles measured from the
 * parent's top-left corner. Small helpers build panels and children and convert the engine's
 * pivot-based positions into those boxes. Most tests change the scene and then step the engine,
 * since placement happens in the frame's layouts phase; one asks for an immediate rebuild instead.
 * The suites cover vertical and nested groups, grid constraints, and the changes that must cause a
 * settled screen to be laid out again.
 */
#include "engine/ui/Layout.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace Engine::Ui;

namespace {

// A child's rectangle measured from its parent's top-left corner, y growing downwards.
struct Box {
    float x, y, w, h;
    // Compares floats exactly, with no tolerance, so the expected numbers in the tests have to be
    // values the layout arithmetic reaches without rounding.
    friend bool operator==(const Box&, const Box&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Box& b) {
        return os << "{" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "}";
    }
};

// Needs an object with a parent, both having a RectTransform, because the parent is dereferenced
// and the casts are unchecked. A 50 x 100 child centred in a 300 x 500 panel gives left 0 - 25 +
// 150 = 125 and top 250 - (0 + 50) = 200.
Box BoxOf(SceneObject& o) {
    auto& rect = static_cast<RectTransform&>(o.GetTransform());
    auto& parent = static_cast<RectTransform&>(o.Parent()->GetTransform());
    const Vector2 size = rect.Size();
    const Vector2 pivot = rect.Pivot();
    const Vector2 parentSize = parent.Size();
    const Vector2 parentPivot = parent.Pivot();
    const Vector2 local = rect.LocalXY(); // the child's pivot, relative to the parent's pivot
    const float left = local.x - pivot.x * size.x + parentPivot.x * parentSize.x;
    // Local y grows upwards and Box y downwards. The first term is how far the parent's pivot lies
    // below its top edge, the second how far the child's top edge lies above that pivot.
    const float top = (1 - parentPivot.y) * parentSize.y - (local.y + (1 - pivot.y) * size.y);
    return {left, top, size.x, size.y};
}

// The size delta equals the size only while the anchors coincide. With stretched anchors it is
// added to the span between them.
SceneObject& Child(SceneObject& parent, const std::string& name, Vector2 size) {
    auto& o = SceneObject::CreateUi(name, &parent);
    static_cast<RectTransform&>(o.GetTransform()).SetSizeDelta(size);
    return o;
}

SceneObject& Panel(Vector2 size) {
    auto& o = SceneObject::CreateUi("Panel");
    static_cast<RectTransform&>(o.GetTransform()).SetSizeDelta(size);
    return o;
}

} // namespace

// Covers order, skipping of hidden children, and the timing: nothing moves until a step runs the
// layouts.
TEST(Layout, AVerticalGroupPlacesActiveChildrenInSiblingOrderInTheLayoutsPhase) {
    Testing::TestEngine engine;
    auto& panel = Panel({300, 500});
    auto& group = panel.AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. Children therefore start at x 10 and y 5 and get a
    // width of 300 - 10 - 20 = 270.
    group.SetPadding({10, 20, 5, 0});
    group.SetSpacing(4);
    // Only the width is controlled, so children keep their own heights of 100, 70 and 30.
    group.SetChildControlWidth(true);
    auto& a = Child(panel, "A", {50, 100});
    auto& hidden = Child(panel, "Hidden", {50, 70});
    auto& b = Child(panel, "B", {80, 30});
    hidden.SetActive(false);
    EXPECT_EQ(BoxOf(a), (Box{125, 200, 50, 100})); // not placed before the layouts phase

    engine.Step();
    EXPECT_EQ(BoxOf(a), (Box{10, 5, 270, 100}));
    // B starts at 5 + 100 + 4 = 109. The hidden child between them takes neither height nor
    // spacing.
    EXPECT_EQ(BoxOf(b), (Box{10, 109, 270, 30}));
    // The height is the top padding, both visible children and one gap: 5 + 100 + 4 + 30 = 139.
    EXPECT_EQ(group.ContentSize(), (Vector2{300, 139}));

    // Showing a child or reordering marks the layout dirty by itself; the next frame rebuilds it.
    hidden.SetActive(true);
    // The order becomes B, A, Hidden, giving tops of 5, then 5 + 30 + 4 = 39, then 39 + 100 + 4 =
    // 143.
    b.GetTransform().SetAsFirstSibling();
    engine.Step();
    EXPECT_EQ(BoxOf(b), (Box{10, 5, 270, 30}));
    EXPECT_EQ(BoxOf(a), (Box{10, 39, 270, 100}));
    EXPECT_EQ(BoxOf(hidden), (Box{10, 143, 270, 70}));

    // A destroyed child leaves at the destruction point; the frame after closes the gap.
    Destroy(a);
    // Two frames are needed: the first removes the child at its destruction point, the second lays
    // out the rest. Hidden moves up to 5 + 30 + 4 = 39.
    engine.Step(2);
    EXPECT_EQ(BoxOf(hidden), (Box{10, 39, 270, 70}));
}

TEST(Layout, RebuildNowPlacesAtOnceParentsBeforeChildren) {
    Testing::TestEngine engine;
    auto& panel = Panel({400, 300});
    auto& outer = panel.AddComponent<VerticalLayoutGroup>();
    outer.SetChildControlWidth(true);
    // With the height controlled, the rows share what the spacing leaves: (300 - 10) / 2 = 145
    // each, though they were created with size zero.
    outer.SetChildControlHeight(true);
    outer.SetSpacing(10);
    auto& row1 = Child(panel, "Row1", {0, 0});
    auto& row2 = Child(panel, "Row2", {0, 0});
    auto& inner = row2.AddComponent<HorizontalLayoutGroup>();
    inner.SetChildControlHeight(true);
    inner.SetSpacing(5);
    auto& cell1 = Child(row2, "Cell1", {60, 10});
    auto& cell2 = Child(row2, "Cell2", {40, 10});

    // No engine step follows, so the boxes below come from this call alone, which also reaches the
    // group nested in the second row.
    Layout::RebuildNow(static_cast<RectTransform&>(panel.GetTransform()));
    EXPECT_EQ(BoxOf(row1), (Box{0, 0, 400, 145}));
    EXPECT_EQ(BoxOf(row2), (Box{0, 155, 400, 145}));
    // The row got its size first, so its cells take its full height.
    EXPECT_EQ(BoxOf(cell1), (Box{0, 0, 60, 145}));
    // The second cell starts after the first one's width and the gap, 60 + 5 = 65. Widths stay 60
    // and 40 because the inner group controls height only.
    EXPECT_EQ(BoxOf(cell2), (Box{65, 0, 40, 145}));
}

namespace {
// The count matters for the fixed constraints; the flexible case passes 1 and still gets three
// columns. The expected list must hold five boxes, since the test indexes it without a bounds
// check.
struct GridCase {
    const char* name;
    GridConstraint constraint;
    int count;
    float width;
    std::vector<Box> expected; // five cells of 100 x 50, spacing 10 x 20, padding left 5 top 7
};
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}
class GridPlacement : public ::testing::TestWithParam<GridCase> {};
} // namespace

// Columns are 100 + 10 = 110 apart and rows 50 + 20 = 70 apart, so a cell sits at x = 5 + 110 *
// column, y = 7 + 70 * row. With three columns, cell 3 opens the second row at (5, 77).
TEST_P(GridPlacement, CellsFillRowByRow) {
    const GridCase& c = GetParam();
    Testing::TestEngine engine;
    auto& panel = Panel({c.width, 500});
    auto& grid = panel.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 50});
    grid.SetSpacing({10, 20});
    grid.SetPadding({5, 5, 7, 0});
    grid.SetConstraint(c.constraint);
    grid.SetConstraintCount(c.count);
    std::vector<SceneObject*> cells;
    // The children start at 1 x 1, so a box of 100 x 50 shows that the grid sets the size as well
    // as the position.
    for (int i = 0; i < 5; ++i)
        cells.push_back(&Child(panel, "Cell" + std::to_string(i), {1, 1}));
    engine.Step();
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(BoxOf(*cells[i]), c.expected[i]) << "cell " << i;
}

// In the narrow case the inner width is 50 - 10 = 40 and floor((40 + 10) / 110) is 0, so the
// column count is raised to one and the cells overflow the panel.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridPlacement,
    ::testing::Values(
        // Inner width 320 fits floor((320 + 10) / 110) = 3 columns.
        GridCase{
            "flexible",
            GridConstraint::Flexible,
            1,
            330,
            {{5, 7, 100, 50}, {115, 7, 100, 50}, {225, 7, 100, 50}, {5, 77, 100, 50}, {115, 77, 100, 50}}},
        GridCase{
            "two_columns",
            GridConstraint::FixedColumnCount,
            2,
            1000,
            {{5, 7, 100, 50}, {115, 7, 100, 50}, {5, 77, 100, 50}, {115, 77, 100, 50}, {5, 147, 100, 50}}},
        // Two rows of five cells need three columns.
        GridCase{
            "two_rows",
            GridConstraint::FixedRowCount,
            2,
            1000,
            {{5, 7, 100, 50}, {115, 7, 100, 50}, {225, 7, 100, 50}, {5, 77, 100, 50}, {115, 77, 100, 50}}},
        GridCase{
            "narrow_still_one_column",
            GridConstraint::Flexible,
            1,
            50,
            {{5, 7, 100, 50}, {5, 77, 100, 50}, {5, 147, 100, 50}, {5, 217, 100, 50}, {5, 287, 100, 50}}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// One change and the boxes expected a frame later. The descriptions contain spaces and
// punctuation, which GoogleTest does not accept in test names, so the cases are named by index.
struct RelayoutCase {
    const char* what;
    // Changes the settled screen: a 300 x 400 panel whose vertical group (spacing 10) stacks A (50 x 100),
    // B (50 x 40), and a row stretched to the panel's width holding a horizontal group with a 20 x 20 cell.
    std::function<void(SceneObject& panel, SceneObject& a, SceneObject& row)> change;
    Box a, b, row, cell;
};
void PrintTo(const RelayoutCase& c, std::ostream* os) {
    *os << c.what;
}
class RelayoutAfter : public ::testing::TestWithParam<RelayoutCase> {};
RectTransform& RectOf(SceneObject& o) {
    return static_cast<RectTransform&>(o.GetTransform());
}
} // namespace

// Frames without changes skip the layouts; each kind of change is still laid out in the next frame.
TEST_P(RelayoutAfter, TheNextFrame) {
    Testing::TestEngine engine;
    auto& panel = Panel({300, 400});
    panel.AddComponent<VerticalLayoutGroup>().SetSpacing(10);
    auto& a = Child(panel, "A", {50, 100});
    auto& b = Child(panel, "B", {50, 40});
    auto& row = Child(panel, "Row", {0, 30});
    // Anchors at the left and right edges make the row's width the panel's width plus a size delta
    // of 0, without the vertical group controlling widths.
    RectOf(row).SetAnchorMin({0, 0.5f});
    RectOf(row).SetAnchorMax({1, 0.5f});
    row.AddComponent<HorizontalLayoutGroup>().SetPadding({4, 0, 0, 0});
    auto& cell = Child(row, "Cell", {20, 20});
    // Several frames let the layout settle, so that the move checked later can come only from the
    // change under test.
    engine.Step(3);
    // An assertion rather than an expectation, because the case's numbers mean nothing if the
    // starting screen is different.
    ASSERT_EQ(BoxOf(row), (Box{0, 160, 300, 30}));
    ASSERT_EQ(BoxOf(cell), (Box{4, 0, 20, 20}));
    const RelayoutCase& c = GetParam();
    c.change(panel, a, row);
    // Exactly one frame: a relayout that came a frame late would fail here.
    engine.Step();
    EXPECT_EQ(BoxOf(a), c.a);
    EXPECT_EQ(BoxOf(b), c.b);
    EXPECT_EQ(BoxOf(row), c.row);
    EXPECT_EQ(BoxOf(cell), c.cell);
}

// A hidden child keeps its last box while the others close up. When the row comes first, A starts
// at 30 + 10 = 40 and B at 40 + 100 + 10 = 150.
INSTANTIATE_TEST_SUITE_P(
    Engine, RelayoutAfter,
    ::testing::Values(
        RelayoutCase{"nothing", [](SceneObject&, SceneObject&, SceneObject&) {}, {0, 0, 50, 100},
                     {0, 110, 50, 40}, {0, 160, 300, 30}, {4, 0, 20, 20}},
        RelayoutCase{"a child grows",
                     [](SceneObject&, SceneObject& a, SceneObject&) { RectOf(a).SetSizeDelta({50, 60}); },
                     {0, 0, 50, 60}, {0, 70, 50, 40}, {0, 120, 300, 30}, {4, 0, 20, 20}},
        RelayoutCase{"a child is hidden", [](SceneObject&, SceneObject& a, SceneObject&) { a.SetActive(false); },
                     {0, 0, 50, 100}, {0, 0, 50, 40}, {0, 50, 300, 30}, {4, 0, 20, 20}},
        RelayoutCase{"a child comes first",
                     [](SceneObject&, SceneObject&, SceneObject& row) { row.GetTransform().SetAsFirstSibling(); },
                     {0, 40, 50, 100}, {0, 150, 50, 40}, {0, 0, 300, 30}, {4, 0, 20, 20}},
        RelayoutCase{"a child is added",
                     [](SceneObject& panel, SceneObject&, SceneObject& row) {
                         // The new child is the last sibling, so it shifts none of the four
                         // measured boxes; moving the row to the front does.
                         Child(panel, "New", {10, 5});
                         row.GetTransform().SetAsFirstSibling();
                     },
                     {0, 40, 50, 100}, {0, 150, 50, 40}, {0, 0, 300, 30}, {4, 0, 20, 20}},
        RelayoutCase{"a child moves into the row",
                     [](SceneObject&, SceneObject& a, SceneObject& row) {
                         a.SetParent(&row);
                         // Must follow the change of parent, because the sibling order meant here
                         // is the row's. A then starts at the padding, x 4, and the cell after it
                         // at 4 + 50 = 54.
                         a.GetTransform().SetAsFirstSibling();
                     },
                     {4, 0, 50, 100}, {0, 0, 50, 40}, {0, 50, 300, 30}, {54, 0, 20, 20}},
        RelayoutCase{"the panel narrows: its children, the row's cell after them",
                     [](SceneObject& panel, SceneObject&, SceneObject& row) {
                         panel.GetComponent<VerticalLayoutGroup>()->SetChildControlWidth(true);
                         row.GetComponent<HorizontalLayoutGroup>()->SetChildControlWidth(true);
                         // The cell's width depends on the row's new width: 200 - 4 = 196. It
                         // comes out right only if the outer group is laid out before the inner
                         // one.
                         RectOf(panel).SetSizeDelta({200, 400});
                     },
                     {0, 0, 200, 100}, {0, 110, 200, 40}, {0, 160, 200, 30}, {4, 0, 196, 20}},
        RelayoutCase{"a group's property",
                     [](SceneObject& panel, SceneObject&, SceneObject&) {
                         panel.GetComponent<VerticalLayoutGroup>()->SetSpacing(0);
                     },
                     {0, 0, 50, 100}, {0, 100, 50, 40}, {0, 140, 300, 30}, {4, 0, 20, 20}},
        RelayoutCase{"a group enabled again",
                     [](SceneObject& panel, SceneObject& a, SceneObject&) {
                         auto* group = panel.GetComponent<VerticalLayoutGroup>();
                         group->SetEnabled(false);
                         // Resized while the group is off, so enabling it again has to pick the
                         // size up: B moves to 10 + 10 = 20 and the row to 20 + 40 + 10 = 70.
                         RectOf(a).SetSizeDelta({50, 10});
                         group->SetEnabled(true);
                     },
                     {0, 0, 50, 10}, {0, 20, 50, 40}, {0, 70, 300, 30}, {4, 0, 20, 20}}),
    [](const auto& info) { return std::to_string(info.index); });
