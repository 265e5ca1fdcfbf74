// Cost of the layouts phase over a screen of many layout groups: unchanged, and with one row resized per
// frame.
#include "engine/core/EngineLoop.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

RectTransform& RectOf(SceneObject& o) {
    // The cast is unchecked, so pass only objects whose transform is a RectTransform, as is
    // expected here of those made by CreateUi.
    return static_cast<RectTransform&>(o.GetTransform());
}

// A list of 100 rows, each a horizontal group of 8 cells: 101 groups, 900 rectangles.
RectTransform& BuildList() {
    auto& list = SceneObject::CreateUi("List");
    RectOf(list).SetSizeDelta({1000, 8000});
    list.AddComponent<Ui::VerticalLayoutGroup>().SetChildControlWidth(true);
    RectTransform* first = nullptr;
    for (int r = 0; r < 100; ++r) {
        auto& row = SceneObject::CreateUi("Row", &list);
        RectOf(row).SetSizeDelta({0, 60});
        row.AddComponent<Ui::HorizontalLayoutGroup>().SetSpacing(4);
        for (int c = 0; c < 8; ++c)
            RectOf(SceneObject::CreateUi("Cell", &row)).SetSizeDelta({100, 50});
        if (!first) first = &RectOf(row);
    }
    // Lays the new list out once here, so that the timed loops start after its first layout
    // instead of paying for it.
    Ui::Layout::RunPhase();
    return *first;
}

void BM_LayoutsPhaseUnchanged(benchmark::State& state) {
    Testing::TestEngine engine;
    BuildList();
    for (auto _ : state)
        Ui::Layout::RunPhase();
}
BENCHMARK(BM_LayoutsPhaseUnchanged);

void BM_LayoutsPhaseOneRowResized(benchmark::State& state) {
    Testing::TestEngine engine;
    RectTransform& row = BuildList();
    float height = 60;
    for (auto _ : state) {
        // Goes 61, 60, 61 and so on, so each iteration sets a height other than the one before.
        // Both values are exact as floats, so the equality test holds.
        height = height == 60 ? 61 : 60;
        // 1000 is the list's own width; it stays the same from one iteration to the next, so only
        // the height differs.
        row.SetSizeDelta({1000, height});
        Ui::Layout::RunPhase();
    }
}
BENCHMARK(BM_LayoutsPhaseOneRowResized)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
