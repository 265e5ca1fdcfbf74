/*
 * Builds small UI trees, sends them clicks and checks which object reacts, what ends up selected
 * and in which order listeners run. UiInput::Click only queues the click and returns a UiAction;
 * the click is carried out in the next Step, so results are read after it. Selection::Set, in
 * contrast, takes effect without a step. Each test creates its own TestEngine before any scene
 * object.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selection.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Ui;

namespace {

// The defaults describe a button that can be clicked, so the plain case gives only a name. The
// other rows list their values by position, so a field added or moved in the middle shifts all of
// them.
struct ClickCase {
    const char* name;
    bool buttonInteractable = true;
    bool buttonActive = true;
    bool buttonEnabled = true;
    bool panelGroupInteractable = true;
    bool rootGroupInteractable = true;
    // A disabled group no longer blocks: the case locked_group_disabled has a root group that is
    // not interactable and still expects the click to run.
    bool rootGroupEnabled = true;
    bool rootActive = true;
    bool clickable = true;
};
// GoogleTest finds this function through the namespace of ClickCase, so the two have to stay
// together.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class Clickability : public ::testing::TestWithParam<ClickCase> {};

TEST_P(Clickability, ClickRunsOnlyWhenInteractableActiveAndEveryGroupAboveAllows) {
    const ClickCase& c = GetParam();
    Testing::TestEngine engine;
    auto& root = SceneObject::CreateUi("Root");
    auto& rootGroup = root.AddComponent<CanvasGroup>();
    auto& panel = SceneObject::CreateUi("Panel", &root);
    auto& panelGroup = panel.AddComponent<CanvasGroup>();
    auto& buttonObject = SceneObject::CreateUi("Button", &panel);
    auto& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    button.OnClick().AddListener([&] { ++clicks; });

    button.SetInteractable(c.buttonInteractable);
    buttonObject.SetActive(c.buttonActive);
    button.SetEnabled(c.buttonEnabled);
    panelGroup.SetInteractable(c.panelGroupInteractable);
    rootGroup.SetInteractable(c.rootGroupInteractable);
    rootGroup.SetEnabled(c.rootGroupEnabled);
    root.SetActive(c.rootActive);
    engine.Step();

    EXPECT_EQ(button.IsClickable(), c.clickable);
    UiAction action = UiInput::Click(buttonObject);
    engine.Step();
    // A refused click is done as well; only Succeeded tells the two outcomes apart.
    EXPECT_TRUE(action.IsDone());
    EXPECT_EQ(action.Succeeded(), c.clickable) << action.Error();
    EXPECT_EQ(clicks, c.clickable ? 1 : 0);
    // Nothing was selected before, so a refused click must leave the selection empty.
    EXPECT_EQ(Selection::Current().Get(), c.clickable ? &buttonObject : nullptr);
}

// The case names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Cases, Clickability,
    ::testing::Values(ClickCase{"plain"},
                      ClickCase{"not_interactable", false, true, true, true, true, true, true, false},
                      ClickCase{"inactive", true, false, true, true, true, true, true, false},
                      ClickCase{"component_disabled", true, true, false, true, true, true, true, false},
                      ClickCase{"parent_group_locked", true, true, true, false, true, true, true, false},
                      ClickCase{"grandparent_group_locked", true, true, true, true, false, true, true, false},
                      ClickCase{"locked_group_disabled", true, true, true, true, false, false, true, true},
                      ClickCase{"root_inactive", true, true, true, true, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PhaseProbe : Behaviour {
    // Has to be set before the first frame, since Update uses it unchecked.
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("update"); }
};

// Takes clicks through the handler interface alone, without a Button.
struct CustomClick : Behaviour, IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick() override { ++clicks; }
};

} // namespace

TEST(UiInput, ActionsWaitForTheUiPhaseOfTheNextFrameWhichComesBeforeUpdate) {
    Testing::TestEngine engine;
    std::vector<std::string> log;
    auto& probe = SceneObject::Create("Probe").AddComponent<PhaseProbe>();
    probe.log = &log;
    auto& buttonObject = SceneObject::CreateUi("Button");
    auto& button = buttonObject.AddComponent<Button>();
    button.OnClick().AddListener([&] {
        log.push_back("click");
        // An action queued while actions run waits for the next frame.
        UiInput::Click(buttonObject);
    });
    engine.Step();
    // Drops the "update" that the probe logged in the frame above.
    log.clear();

    UiAction first = UiInput::Click(buttonObject);
    EXPECT_FALSE(first.IsDone());
    EXPECT_TRUE(log.empty());
    engine.Step();
    EXPECT_TRUE(first.Succeeded());
    EXPECT_EQ(log, (std::vector<std::string>{"click", "update"}));
    // The test queues nothing for this frame; the second "click" comes from the action that the
    // listener queued during the first.
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"click", "update", "click", "update"}));
    // The listener has queued yet another click in the last step, so one is still waiting at this
    // point, and the listener refers to the local log.
    UiInput::Reset();
}

TEST(Selection, AClickSelectsItsTargetAnEmptyClickClearsAndADestroyedSelectionReadsNone) {
    Testing::TestEngine engine;
    auto& a = SceneObject::CreateUi("A");
    a.AddComponent<Button>();
    auto& label = SceneObject::CreateUi("Label", &a);
    label.AddComponent<Text>().SetText("Play");
    auto& b = SceneObject::CreateUi("B");
    b.AddComponent<Button>();
    engine.Step();

    // A click on the label reaches the button above it and selects the button.
    UiInput::Click(label);
    engine.Step();
    EXPECT_EQ(Selection::Current().Get(), &a);
    UiInput::Click(b);
    engine.Step();
    EXPECT_EQ(Selection::Current().Get(), &b);
    UiInput::ClickEmpty();
    engine.Step();
    EXPECT_FALSE(Selection::Current());

    Selection::Set(&a);
    EXPECT_EQ(Selection::Current().Get(), &a);
    Destroy(a);
    // After this frame the selection must read as none, although nothing has cleared it
    // explicitly.
    engine.Step();
    EXPECT_FALSE(Selection::Current());
}

TEST(Selection, AClickWithNothingClickableIsRefusedAndAComponentOfOurOwnCanTakeClicks) {
    Testing::TestEngine engine;
    auto& picture = SceneObject::CreateUi("Picture");
    auto& row = SceneObject::CreateUi("Row");
    auto& handler = row.AddComponent<CustomClick>();
    auto& rowLabel = SceneObject::CreateUi("Label", &row);
    engine.Step();

    UiAction refused = UiInput::Click(picture);
    // The label has no handler of its own, so the click goes up to the row. It is queued behind
    // the refused one and must succeed in the same frame regardless.
    UiAction accepted = UiInput::Click(rowLabel);
    engine.Step();
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_NE(refused.Error().find("nothing clickable"), std::string::npos) << refused.Error();
    EXPECT_TRUE(accepted.Succeeded()) << accepted.Error();
    EXPECT_EQ(handler.clicks, 1);
    EXPECT_TRUE(engine.LogContains("refused"));
}

TEST(Selection, MovingTheSelectionDeselectsTheOldFieldBeforeSelectingTheNew) {
    Testing::TestEngine engine;
    std::vector<std::string> log;
    auto& first = SceneObject::CreateUi("First").AddComponent<InputField>();
    auto& second = SceneObject::CreateUi("Second").AddComponent<InputField>();
    for (auto* f : {&first, &second}) {
        const std::string n = f->GameObject().Name();
        // The name is copied because it lives only for one pass of the loop, while the log
        // outlives the listeners' use of it.
        f->OnSelect().AddListener([&log, n](const std::string&) { log.push_back(n + " select"); });
        f->OnEndEdit().AddListener([&log, n](const std::string&) { log.push_back(n + " end edit"); });
        f->OnDeselect().AddListener([&log, n](const std::string&) { log.push_back(n + " deselect"); });
    }
    // A deselect listener that moves the selection elsewhere is served after the current move.
    first.OnDeselect().AddListener([&](const std::string&) { Selection::Set(&first.GameObject()); });
    Selection::Set(&first.GameObject());
    // First is deselected, and its extra listener asks for First again in the middle of this move.
    // Second is still selected before that request is served, then loses the selection in turn.
    // Only Second is deselected in that move, so the extra listener does not run again and the
    // exchange stops with First focused.
    Selection::Set(&second.GameObject());
    EXPECT_EQ(log,
              (std::vector<std::string>{"First select", "First end edit", "First deselect", "Second select",
                                        "Second end edit", "Second deselect", "First select"}));
    EXPECT_EQ(Selection::Current().Get(), &first.GameObject());
    EXPECT_TRUE(first.IsFocused());
    EXPECT_FALSE(second.IsFocused());
}
