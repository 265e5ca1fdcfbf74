/*
 * Checks that toggles in a group exclude one another and that a slider keeps its value inside its
 * range, both when set from code and when driven as user input. Two of the group tests share a
 * fixture that records every change as text, so one comparison covers which events were raised and
 * in what order. The clamping cases form a table: each row runs setters on a new slider and lists
 * the final value and the exact events. Input sent through UiInput is followed by an engine step
 * before its effect is checked.
 */
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace Engine::Ui;

namespace {
using Log = std::vector<std::string>;

// Members are built in declaration order, so the engine is up before the initializers of root and
// group create objects in it.
struct GroupFixture {
    Testing::TestEngine engine;
    SceneObject& root = SceneObject::CreateUi("Gender");
    ToggleGroup& group = root.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    Log log;
    GroupFixture() {
        for (const char* name : {"MALE", "FEMALE", "OTHER"}) {
            auto& t = SceneObject::CreateUi(name, &root).AddComponent<Toggle>();
            t.SetGroup(&group);
            // The listener captures the fixture's address, so the fixture must stay where it was
            // built. The name is a pointer to a string literal and stays valid for the whole run.
            t.OnValueChanged().AddListener(
                [this, name](bool on) { log.push_back(std::string(name) + (on ? " on" : " off")); });
            toggles.push_back(&t);
        }
        // One frame passes before the test body starts. Setup must log nothing, because the tests
        // compare the log from its first entry.
        engine.Step();
    }
    Toggle& operator[](int i) { return *toggles[static_cast<size_t>(i)]; }
};

} // namespace

TEST(ToggleGroup, TurningOneOnTurnsTheOthersOffAndTheLastCannotBeSwitchedOff) {
    GroupFixture g;
    g[0].SetIsOn(true);
    // The group turns MALE off before FEMALE reports its own change, hence "MALE off" ahead of
    // "FEMALE on".
    g[1].SetIsOn(true);
    EXPECT_EQ(g.log, (Log{"MALE on", "MALE off", "FEMALE on"}));
    EXPECT_EQ(g.group.ActiveToggles(), (std::vector<Toggle*>{&g[1]}));

    // Clicking the toggle that is on keeps it on: the group does not allow switching off.
    g.log.clear();
    UiInput::Click(g[1].GameObject());
    g.engine.Step();
    EXPECT_TRUE(g[1].IsOn());
    EXPECT_TRUE(g.log.empty());

    // A click on another moves the choice.
    UiInput::Click(g[2].GameObject());
    // Both inputs go in before a single step and take effect in turn: OTHER replaces FEMALE, then
    // MALE replaces OTHER, which gives four entries and leaves MALE on.
    UiInput::SetToggle(g[0].GameObject(), true);
    g.engine.Step();
    EXPECT_EQ(g.log, (Log{"FEMALE off", "OTHER on", "OTHER off", "MALE on"}));
    EXPECT_EQ(g.group.ActiveToggles(), (std::vector<Toggle*>{&g[0]}));

    // With switching off allowed, the same kind of click that was ignored above now leaves the
    // group with no active toggle.
    g.group.SetAllowSwitchOff(true);
    g.log.clear();
    UiInput::Click(g[0].GameObject());
    g.engine.Step();
    EXPECT_EQ(g.log, (Log{"MALE off"}));
    EXPECT_TRUE(g.group.ActiveToggles().empty());
}

TEST(ToggleGroup, WithoutNotifyTurnsTheOthersOffSilentlyAndAllOffRaisesEachChange) {
    GroupFixture g;
    g[0].SetIsOnWithoutNotify(true);
    // A silent set still enforces the group rule: MALE goes off although no event is raised for
    // either toggle.
    g[2].SetIsOnWithoutNotify(true);
    EXPECT_TRUE(g.log.empty());
    EXPECT_FALSE(g[0].IsOn());
    EXPECT_EQ(g.group.ActiveToggles(), (std::vector<Toggle*>{&g[2]}));

    // Works even though the group does not allow switching off. Only OTHER was on, so only OTHER
    // reports a change.
    g.group.SetAllTogglesOff();
    EXPECT_EQ(g.log, (Log{"OTHER off"}));
    EXPECT_TRUE(g.group.ActiveToggles().empty());
    EXPECT_FALSE(g.group.IsAllowSwitchOff()); // restored after turning everything off
}

TEST(ToggleGroup, ActiveTogglesComeInJoiningOrderAndLeaversAreForgotten) {
    Testing::TestEngine engine;
    auto& root = SceneObject::CreateUi("Filters");
    auto& group = root.AddComponent<ToggleGroup>();
    group.SetEnabled(false); // an inactive group enforces nothing, so several can be on
    std::vector<Toggle*> joined;
    // The names are not in alphabetical order, so a sorted result would differ from the joining
    // order.
    for (const char* name : {"C", "A", "B"}) {
        auto& t = SceneObject::CreateUi(name, &root).AddComponent<Toggle>();
        t.SetIsOn(true);
        t.SetGroup(&group);
        joined.push_back(&t);
    }
    EXPECT_EQ(group.ActiveToggles(), joined);
    joined[1]->SetGroup(nullptr);
    // One toggle leaves by clearing its group, the other by being destroyed. Destruction is
    // deferred, so the step is needed before the group is checked again.
    Destroy(joined[0]->GameObject());
    engine.Step();
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{joined[2]}));
}

namespace {
// One row of the table: the setters to run, the value they must leave, and every event they must
// raise, in order.
struct SliderCase {
    const char* name;
    std::function<void(Slider&)> sets;
    float expected;
    std::vector<float> events;
};
// GoogleTest finds this overload through the type's namespace and prints the row's name when a
// case fails, instead of its raw bytes.
void PrintTo(const SliderCase& c, std::ostream* os) {
    *os << c.name;
}
class SliderClamping : public ::testing::TestWithParam<SliderCase> {};
} // namespace

TEST_P(SliderClamping, TheValueIsClampedAtEverySet) {
    Testing::TestEngine engine;
    auto& slider = SceneObject::CreateUi("Slider").AddComponent<Slider>();
    std::vector<float> events;
    slider.OnValueChanged().AddListener([&](float v) { events.push_back(v); });
    GetParam().sets(slider);
    EXPECT_FLOAT_EQ(slider.Value(), GetParam().expected);
    EXPECT_EQ(events, GetParam().events);
}

// The lambda at the end turns each row's name into a test name, so names must be unique and use
// only letters, digits and underscores. A new slider runs from 0 to 1 and holds 0, which is why
// the last row raises no event: -3 is clamped to the 0 already there.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderClamping,
    ::testing::Values(SliderCase{"value_before_max_is_clamped_to_the_old_max",
                                 [](Slider& s) {
                                     s.SetValue(500);
                                     // The excess is not remembered: 500 was cut to 1 when it was
                                     // set, and a wider range does not bring it back.
                                     s.SetMaxValue(1000);
                                 },
                                 1,
                                 {1}},
                      SliderCase{"max_before_value_keeps_it",
                                 [](Slider& s) {
                                     s.SetMaxValue(1000);
                                     s.SetValue(500);
                                 },
                                 500,
                                 {500}},
                      SliderCase{"raising_the_min_drags_the_value",
                                 [](Slider& s) {
                                     s.SetMaxValue(100);
                                     s.SetValue(5);
                                     // The value 5 is now below the range, so it moves to 10 and
                                     // raises a second event without any call to SetValue.
                                     s.SetMinValue(10);
                                 },
                                 10,
                                 {5, 10}},
                      SliderCase{"lowering_the_max_drags_the_value",
                                 [](Slider& s) {
                                     s.SetMaxValue(100);
                                     s.SetValue(80);
                                     s.SetMaxValue(50);
                                 },
                                 50,
                                 {80, 50}},
                      SliderCase{"whole_numbers_round",
                                 [](Slider& s) {
                                     s.SetMaxValue(10);
                                     s.SetWholeNumbers(true);
                                     s.SetValue(3.6f);
                                 },
                                 4,
                                 {4}},
                      SliderCase{"without_notify",
                                 [](Slider& s) {
                                     s.SetValueWithoutNotify(0.5f);
                                     // The silent call already stored 0.5, so this set changes
                                     // nothing and raises no event.
                                     s.SetValue(0.5f);
                                 },
                                 0.5f,
                                 {}},
                      SliderCase{"below_min_gives_min", [](Slider& s) { s.SetValue(-3); }, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slider, UiInputSetsTheValueOnlyWhenInteractable) {
    Testing::TestEngine engine;
    auto& object = SceneObject::CreateUi("Volume");
    auto& slider = object.AddComponent<Slider>();
    UiAction set = UiInput::SetSlider(object, 0.25f);
    engine.Step();
    EXPECT_TRUE(set.Succeeded());
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
    slider.SetInteractable(false);
    // The request itself does not throw. The refusal shows in the returned action after the step,
    // and the value stays at 0.25.
    UiAction refused = UiInput::SetSlider(object, 0.75f);
    engine.Step();
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
}
