#include "engine/ui/Layout.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Ui;

namespace {

// A child's rectangle measured from its parent's top-left corner, y growing downwards.
struct Box {
    float x, y, w, h;
    friend bool operator==(const Box&, const Box&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Box& b) {
        return os << "{" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "}";
    }
};

Box BoxOf(SceneObject& o) {
    auto& rect = static_cast<RectTransform&>(o.GetTransform());
    auto& parent = static_cast<RectTransform&>(o.Parent()->GetTransform());
    const Vector2 size = rect.Size();
    const Vector2 pivot = rect.Pivot();
    const Vector2 parentSize = parent.Size();
    const Vector2 parentPivot = parent.Pivot();
    const Vector2 local = rect.LocalXY(); // the child's pivot, relative to the parent's pivot
    const float left = local.x - pivot.x * size.x + parentPivot.x * parentSize.x;
    const float top = (1 - parentPivot.y) * parentSize.y - (local.y + (1 - pivot.y) * size.y);
    return {left, top, size.x, size.y};
}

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

TEST(Layout, AVerticalGroupPlacesActiveChildrenInSiblingOrderInTheLayoutsPhase) {
    Testing::TestEngine engine;
    auto& panel = Panel({300, 500});
    auto& group = panel.AddComponent<VerticalLayoutGroup>();
    group.SetPadding({10, 20, 5, 0});
    group.SetSpacing(4);
    group.SetChildControlWidth(true);
    auto& a = Child(panel, "A", {50, 100});
    auto& hidden = Child(panel, "Hidden", {50, 70});
    auto& b = Child(panel, "B", {80, 30});
    hidden.SetActive(false);
    EXPECT_EQ(BoxOf(a), (Box{125, 200, 50, 100})); // not placed before the layouts phase

    engine.Step();
    EXPECT_EQ(BoxOf(a), (Box{10, 5, 270, 100}));
    EXPECT_EQ(BoxOf(b), (Box{10, 109, 270, 30}));
    EXPECT_EQ(group.ContentSize(), (Vector2{300, 139}));

    // Showing a child or reordering marks the layout dirty by itself; the next frame rebuilds it.
    hidden.SetActive(true);
    b.GetTransform().SetAsFirstSibling();
    engine.Step();
    EXPECT_EQ(BoxOf(b), (Box{10, 5, 270, 30}));
    EXPECT_EQ(BoxOf(a), (Box{10, 39, 270, 100}));
    EXPECT_EQ(BoxOf(hidden), (Box{10, 143, 270, 70}));

    // A destroyed child leaves at the destruction point; the frame after closes the gap.
    Destroy(a);
    engine.Step(2);
    EXPECT_EQ(BoxOf(hidden), (Box{10, 39, 270, 70}));
}

TEST(Layout, RebuildNowPlacesAtOnceParentsBeforeChildren) {
    Testing::TestEngine engine;
    auto& panel = Panel({400, 300});
    auto& outer = panel.AddComponent<VerticalLayoutGroup>();
    outer.SetChildControlWidth(true);
    outer.SetChildControlHeight(true);
    outer.SetSpacing(10);
    auto& row1 = Child(panel, "Row1", {0, 0});
    auto& row2 = Child(panel, "Row2", {0, 0});
    auto& inner = row2.AddComponent<HorizontalLayoutGroup>();
    inner.SetChildControlHeight(true);
    inner.SetSpacing(5);
    auto& cell1 = Child(row2, "Cell1", {60, 10});
    auto& cell2 = Child(row2, "Cell2", {40, 10});

    Layout::RebuildNow(static_cast<RectTransform&>(panel.GetTransform()));
    EXPECT_EQ(BoxOf(row1), (Box{0, 0, 400, 145}));
    EXPECT_EQ(BoxOf(row2), (Box{0, 155, 400, 145}));
    // The row got its size first, so its cells take its full height.
    EXPECT_EQ(BoxOf(cell1), (Box{0, 0, 60, 145}));
    EXPECT_EQ(BoxOf(cell2), (Box{65, 0, 40, 145}));
}

namespace {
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
    for (int i = 0; i < 5; ++i)
        cells.push_back(&Child(panel, "Cell" + std::to_string(i), {1, 1}));
    engine.Step();
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(BoxOf(*cells[i]), c.expected[i]) << "cell " << i;
}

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
