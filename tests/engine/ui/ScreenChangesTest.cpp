/*
 * Checks which global change counters move when something on screen changes, and that the watch
 * built on them reports a change once. The parameterised test builds a small screen, lets it
 * settle, records four counters, applies one change and compares. Changes are judged at once,
 * without a further engine step, so a counter has to move inside the setter itself. The last test
 * follows two watches of different kinds through the same changes.
 */
#include "engine/core/RectTransform.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace Engine::Ui;

namespace {

// A small screen: a panel with a layout, a label, a button, a field, a toggle, a slider and a picture.
struct Widgets {
    // Initialisers run in declaration order, so a parent has to be declared before its children
    // and an object before the references taken from it. The members are references: the struct
    // owns none of the objects, and an engine must exist before it is built.
    SceneObject& panel = SceneObject::CreateUi("Panel");
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    VerticalLayoutGroup& layout = panel.AddComponent<VerticalLayoutGroup>();
    SceneObject& labelObject = SceneObject::CreateUi("Label", &panel);
    Text& label = labelObject.AddComponent<Text>();
    Button& button = SceneObject::CreateUi("Button", &panel).AddComponent<Button>();
    InputField& field = SceneObject::CreateUi("Field", &panel).AddComponent<InputField>();
    Toggle& toggle = SceneObject::CreateUi("Toggle", &panel).AddComponent<Toggle>();
    Slider& slider = SceneObject::CreateUi("Slider", &panel).AddComponent<Slider>();
    Image& image = SceneObject::CreateUi("Picture", &panel).AddComponent<Image>();
    RectTransform& rect = static_cast<RectTransform&>(labelObject.GetTransform());
};

// A change and, for each counter, whether it must move. Structure defaults to false so that rows
// about plain values can leave it out.
struct ChangeCase {
    const char* what;
    std::function<void(Widgets&)> change;
    bool content, drawing, layout;
    bool structure = false;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.what;
}

class ScreenChangesOf : public ::testing::TestWithParam<ChangeCase> {};

} // namespace

// Each change bumps the counters that presenters and the layouts phase read, and setting a value that is
// already there bumps nothing, so an unchanged screen costs a presenter one comparison.
TEST_P(ScreenChangesOf, BumpWhatTheChangeAffects) {
    Testing::TestEngine engine;
    Widgets w;
    // Known starting values, which the rows about setting the same value rely on: "Hello", "bob"
    // and "avatar_1" must match them exactly.
    w.label.SetText("Hello");
    w.field.SetText("bob");
    w.image.SetSprite("avatar_1");
    // Creating the widgets and laying them out moves counters too, so the screen settles before
    // they are recorded.
    engine.Step(2);
    const ChangeCase& c = GetParam();
    // The counters are global, so their absolute values mean nothing here; only a difference from
    // these copies counts.
    const uint64_t content = ScreenChanges::ContentGeneration();
    const uint64_t drawing = ScreenChanges::DrawingGeneration();
    const uint64_t layout = ScreenChanges::LayoutGeneration();
    const uint64_t structure = ScreenChanges::StructureGeneration();
    c.change(w);
    // Tests whether the counter moved, not by how much, so a change may bump it several times. A
    // false flag is as strict as a true one: an unneeded bump fails.
    EXPECT_EQ(ScreenChanges::ContentGeneration() != content, c.content);
    EXPECT_EQ(ScreenChanges::DrawingGeneration() != drawing, c.drawing);
    EXPECT_EQ(ScreenChanges::LayoutGeneration() != layout, c.layout);
    EXPECT_EQ(ScreenChanges::StructureGeneration() != structure, c.structure);
}

// The rows mark the borders between counters. Alpha 0.5 affects drawing alone, while alpha 0 also
// changes content and structure. Moving an object needs no layout, but resizing it does. Setting
// the same string as a plain run still counts as new content, because it is then treated
// differently from markup.
INSTANTIATE_TEST_SUITE_P(
    Engine, ScreenChangesOf,
    ::testing::Values(
        ChangeCase{"same text", [](Widgets& w) { w.label.SetText("Hello"); }, false, false, false},
        ChangeCase{"new text", [](Widgets& w) { w.label.SetText("Bye"); }, true, true, false},
        ChangeCase{"same text as a plain run", [](Widgets& w) { w.label.SetPlainText("Hello"); }, true,
                   true, false},
        ChangeCase{"rich text off", [](Widgets& w) { w.label.SetRichText(false); }, true, true, false},
        ChangeCase{"same field value", [](Widgets& w) { w.field.SetTextWithoutNotify("bob"); }, false,
                   false, false},
        ChangeCase{"field value", [](Widgets& w) { w.field.SetText("zoe"); }, true, true, false},
        ChangeCase{"toggle on", [](Widgets& w) { w.toggle.SetIsOnWithoutNotify(!w.toggle.IsOn()); }, true,
                   true, false},
        ChangeCase{"slider value", [](Widgets& w) { w.slider.SetValue(0.5f); }, true, true, false},
        ChangeCase{"not interactable", [](Widgets& w) { w.button.SetInteractable(false); }, true, true,
                   false},
        ChangeCase{"group not interactable", [](Widgets& w) { w.group.SetInteractable(false); }, true, true,
                   false},
        ChangeCase{"group fades", [](Widgets& w) { w.group.SetAlpha(0.5f); }, false, true, false},
        ChangeCase{"group hides", [](Widgets& w) { w.group.SetAlpha(0); }, true, true, false, true},
        ChangeCase{"sprite", [](Widgets& w) { w.image.SetSprite("avatar_2"); }, true, true, false},
        ChangeCase{"same sprite", [](Widgets& w) { w.image.SetSprite("avatar_1"); }, false, false, false},
        ChangeCase{"named on screen", [](Widgets& w) { w.image.SetNamedOnScreen(true); }, true, true, false},
        ChangeCase{"fill", [](Widgets& w) { w.image.SetFillAmount(0.25f); }, false, true, false},
        ChangeCase{"colour", [](Widgets& w) { w.label.SetColor(Color{1, 0, 0, 1}); }, false, true, false},
        ChangeCase{"moved", [](Widgets& w) { w.rect.SetAnchoredPosition({3, 4}); }, false, true, false},
        ChangeCase{"moved in place", [](Widgets& w) { w.rect.SetAnchoredPosition(w.rect.AnchoredPosition()); },
                   false, false, false},
        ChangeCase{"scaled", [](Widgets& w) { w.rect.SetLocalScale({2, 2, 1}); }, false, true, false},
        ChangeCase{"resized", [](Widgets& w) { w.rect.SetSizeDelta({10, 20}); }, false, true, true},
        ChangeCase{"anchors", [](Widgets& w) { w.rect.SetAnchorMax({1, 1}); }, false, true, true},
        ChangeCase{"hidden", [](Widgets& w) { w.labelObject.SetActive(false); }, true, true, true, true},
        ChangeCase{"renamed", [](Widgets& w) { w.labelObject.SetName("Title"); }, true, true, false, true},
        ChangeCase{"reordered", [](Widgets& w) { w.labelObject.GetTransform().SetAsLastSibling(); }, true,
                   true, true, true},
        ChangeCase{"reparented", [](Widgets& w) { w.labelObject.SetParent(nullptr); }, true, true, true, true},
        ChangeCase{"created", [](Widgets& w) { SceneObject::CreateUi("Row", &w.panel); }, true, true, true, true},
        ChangeCase{"component disabled", [](Widgets& w) { w.label.SetEnabled(false); }, true, true, true, true},
        ChangeCase{"component added", [](Widgets& w) { w.labelObject.AddComponent<Button>(); }, true, true,
                   false, true},
        ChangeCase{"destroyed", [](Widgets& w) { Destroy(w.labelObject); }, true, true, false, true},
        ChangeCase{"destroyed at the destruction point",
                   [](Widgets& w) {
                       // Destroy alone moves the content, drawing and structure counters but not
                       // the layout one, as the row before this shows.
                       Destroy(w.labelObject);
                       // Read again after Destroy, so the check below ties the layout bump to the
                       // destruction point itself.
                       const uint64_t layout = ScreenChanges::LayoutGeneration();
                       // Called directly instead of stepping the engine, so the rest of a frame
                       // cannot be what moves the counter.
                       World::DestructionPoint();
                       EXPECT_NE(ScreenChanges::LayoutGeneration(), layout);
                   },
                   true, true, true, true},
        ChangeCase{"layout property", [](Widgets& w) { w.layout.SetSpacing(7); }, false, false, true}),
    [](const auto& info) { return std::to_string(info.index); });

// Each watch remembers what it has taken independently, so one taking a change does not hide it
// from the other.
TEST(ScreenWatch, TakesEachChangeOnce) {
    Testing::TestEngine engine;
    auto& text = SceneObject::CreateUi("Label").AddComponent<Text>();
    // Without an argument the watch follows content: the colour change below leaves it quiet,
    // while the drawing watch reports it.
    ScreenWatch content;
    ScreenWatch drawing(ScreenWatch::Kind::Drawing);
    EXPECT_TRUE(content.TakeChange()); // the first look always draws
    EXPECT_TRUE(drawing.TakeChange());
    // Nothing has changed since the previous take, so there is nothing left to report.
    EXPECT_FALSE(content.TakeChange());
    text.SetColor(Color{0, 0, 1, 1});
    EXPECT_FALSE(content.HasChange());
    EXPECT_TRUE(drawing.TakeChange());
    text.SetText("Ready");
    // HasChange looks without taking, which is why TakeChange still returns true right after it
    // and false the next time.
    EXPECT_TRUE(content.HasChange());
    EXPECT_TRUE(content.TakeChange());
    EXPECT_FALSE(content.TakeChange());
    // New text counts as content and as drawing. The drawing watch still has it to report after
    // the content watch took it twice over.
    EXPECT_TRUE(drawing.TakeChange());
}
