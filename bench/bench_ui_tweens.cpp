// Cost of one frame with a screen of widgets under many running tweens.
#include "engine/core/Clock.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {
constexpr int kWidgets = 200;
constexpr int kTweens = 1000;
constexpr float kLong = 1e6f; // seconds: no tween ends during the run

void BM_FrameWithTweensAndWidgets(benchmark::State& state) {
    // The benchmark keeps its own pointer to the clock because it moves the time by hand in the
    // timed loop.
    auto clock = std::make_shared<VirtualClock>();
    EngineLoop::Initialize(clock, 1);
    auto& screen = SceneObject::CreateUi("Screen");

    // 200 widgets: texts, buttons with a label, images, in turn
    std::vector<Ui::Graphic*> graphics;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kWidgets; ++i) {
        std::string name = "w";
        name.append(std::to_string(i));
        auto& o = SceneObject::CreateUi(name, &screen);
        // Gives 67 texts, 67 buttons and 66 plain images. Each case must push exactly one graphic,
        // since the tween loop below pairs graphics[i] with objects[i].
        switch (i % 3) {
        case 0: {
            auto& text = o.AddComponent<Ui::Text>();
            // The string carries markup and right-to-left script beside plain Latin text, and the
            // number makes it differ from row to row.
            text.SetText(std::string("Row <b>").append(std::to_string(i)).append("</b> سلام"));
            graphics.push_back(&text);
            break;
        }
        case 1: {
            auto& image = o.AddComponent<Ui::Image>();
            auto& button = o.AddComponent<Ui::Button>();
            button.SetTargetGraphic(Ref<Ui::Graphic>(image));
            // The label is a child object of its own. It enters neither vector, so no tween is
            // made for it directly.
            auto& label = SceneObject::CreateUi("Label", &o).AddComponent<Ui::Text>();
            label.SetText(std::string("Button ").append(std::to_string(i)));
            graphics.push_back(&image);
            break;
        }
        default: {
            auto& image = o.AddComponent<Ui::Image>();
            graphics.push_back(&image);
            break;
        }
        }
        static_cast<RectTransform&>(o.GetTransform()).SetAnchoredPosition({0, -40.0f * i});
        objects.push_back(&o);
    }

    // 1,000 tweens: per widget a fade, an anchored move and a scale, plus two virtual floats
    float sink = 0;
    const Tweening::Ease eases[] = {Tweening::Ease::Linear, Tweening::Ease::OutQuad,
                                    Tweening::Ease::InOutSine};
    int made = 0;
    for (int i = 0; i < kWidgets; ++i) {
        const auto ease = eases[i % 3];
        Ui::Graphic* g = graphics[static_cast<size_t>(i)];
        // Fade is called with the concrete type. The static_cast in the other branch holds because
        // the switch above pushes only Text and Image; another kind of graphic would need its own
        // branch here.
        if (auto* text = dynamic_cast<Ui::Text*>(g))
            Tweening::Fade(*text, 0.2f, kLong).SetEase(ease);
        else
            Tweening::Fade(*static_cast<Ui::Image*>(g), 0.2f, kLong).SetEase(ease);
        auto& rect = static_cast<RectTransform&>(objects[static_cast<size_t>(i)]->GetTransform());
        Tweening::AnchorPos(rect, {300, 300}, kLong).SetEase(ease);
        Tweening::Scale(rect, 1.5f, kLong).SetEase(ease);
        // Both callbacks hold a reference to sink, so it must outlive the last frame that runs
        // them.
        Tweening::Float(*objects[static_cast<size_t>(i)], 0, 1, kLong, [&sink](float v) { sink += v; });
        Tweening::Float(*objects[static_cast<size_t>(i)], 1, 0, kLong, [&sink](float v) {
            sink -= v;
        }).SetEase(ease);
        // Fade, move, scale and two floats: 200 widgets * 5 = 1000, which the end of the function
        // compares with kTweens.
        made += 5;
    }
    EngineLoop::RunFrame(); // the tweens' first pass
    // Counted after the untimed frame and before the loop, so that tweens_after can show whether
    // the number changed during the run.
    const size_t running = Tweening::ActiveCount();
    const size_t visible = Ui::UiTree::VisibleWidgets().size();

    for (auto _ : state) {
        // The same step in each iteration, so the tweens' progress depends on the number of frames
        // and not on the speed of the machine.
        clock->Advance(16666667);
        EngineLoop::RunFrame();
    }
    // Makes the sum count as used, so the compiler cannot drop the callbacks' arithmetic.
    benchmark::DoNotOptimize(sink);
    state.counters["tweens_made"] = made;
    state.counters["tweens_running"] = static_cast<double>(running);
    state.counters["widgets"] = kWidgets;
    // the texts and buttons that UiTree lists (images are not among its kinds)
    state.counters["ui_tree_widgets"] = static_cast<double>(visible);
    state.counters["tweens_after"] = static_cast<double>(Tweening::ActiveCount());
    EngineLoop::Shutdown();
    if (made != kTweens) state.SkipWithError("the tween mix does not add up");
}
BENCHMARK(BM_FrameWithTweensAndWidgets)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
