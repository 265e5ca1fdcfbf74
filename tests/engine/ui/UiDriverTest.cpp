/*
 * Checks the driver that finds, operates and reads widgets by name, against one shared menu. The
 * fixture registers a scene builder that makes widgets in known states (usable, transparent,
 * locked, inactive), loads it, and adds a popup that lives outside the scene. The tests then
 * resolve targets in that tree and check what the driver did or read. Driver actions have taken
 * effect when they return, so most tests need no step of their own. A target that cannot serve
 * gives an empty or false result from some calls and a UiDriverError from others.
 */
#include "engine/testing/UiDriver.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selection.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTree.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Ui;
using Engine::Testing::UiDriver;
using Engine::Testing::UiDriverError;

namespace {

struct BackCounter : Behaviour {
    int presses = 0;
    void Update() override {
        // Counts the frames in which Escape goes down, so a key that stayed down for a second
        // frame without a new press would not be counted again.
        if (Input::GetKeyDown(Key::Escape)) ++presses;
    }
};

Text& AddText(SceneObject& parent, const std::string& name, const std::string& markup) {
    auto& t = SceneObject::CreateUi(name, &parent).AddComponent<Text>();
    t.SetText(markup);
    return t;
}

Button& AddButton(SceneObject& parent, const std::string& name, const std::string& label) {
    auto& o = SceneObject::CreateUi(name, &parent);
    auto& b = o.AddComponent<Button>();
    // The label is a Text on a child object. With an empty label no child is made, and the widget
    // has no text of its own to be found by or to show in the dump.
    if (!label.empty()) AddText(o, "Label", label);
    return b;
}

Toggle& AddToggle(SceneObject& parent, const std::string& name, const std::string& label) {
    auto& o = SceneObject::CreateUi(name, &parent);
    auto& t = o.AddComponent<Toggle>();
    if (!label.empty()) AddText(o, "Label", label);
    return t;
}

// GoogleTest builds a new fixture for each test, so the counters and the submitted list start
// empty every time.
struct MenuFixture : ::testing::Test {
    Testing::TestEngine engine;
    // Must follow engine, which it is constructed from.
    UiDriver ui{engine};
    int edits = 0;
    std::vector<std::string> submitted;

    void SetUp() override {
        // Registering only stores the builder; it runs in LoadNow below. It captures the fixture,
        // so it must not run after the fixture is gone. The order in which objects are created
        // here is the order the dump test expects.
        Scenes::Register("Menu", [this] {
            auto& menu = SceneObject::CreateUi("Menu");
            menu.AddComponent<BackCounter>();
            auto& profile = SceneObject::CreateUi("Profile", &menu);
            AddButton(profile, "EditButton", "Edit").OnClick().AddPersistentListener([this] { ++edits; });
            auto& fieldObject = SceneObject::CreateUi("nameField", &profile);
            auto& field = fieldObject.AddComponent<InputField>();
            // The field is told which Text shows its content and which one shows the placeholder;
            // the child names alone do not connect them.
            field.SetTextComponent(AddText(fieldObject, "Text", ""));
            field.SetPlaceholder(AddText(fieldObject, "Placeholder", "Your name"));
            field.OnSubmit().AddPersistentListener([this](const std::string& t) { submitted.push_back(t); });

            auto& settings = SceneObject::CreateUi("Settings", &menu);
            // The objects stay active, but alpha 0 on the group hides everything below it.
            settings.AddComponent<CanvasGroup>().SetAlpha(0);
            AddButton(settings, "SaveButton", "Save");

            auto& options = SceneObject::CreateUi("Options", &menu);
            AddToggle(options, "MALE", "Male");
            AddToggle(options, "FEMALE", "");
            SceneObject::CreateUi("volume", &options).AddComponent<Slider>();

            // Rich text: when read back, the bold tags disappear and the sprite becomes "[sprite
            // 1]".
            AddText(menu, "Title", "<b>Welcome</b> <sprite=1>");

            auto& locked = SceneObject::CreateUi("Locked", &menu);
            // Unlike the transparent group, this one stays visible; its button can be found by
            // short name but refuses clicks.
            locked.AddComponent<CanvasGroup>().SetInteractable(false);
            AddButton(locked, "PlayButton", "Play");

            auto& hidden = SceneObject::CreateUi("Hidden", &menu);
            hidden.SetActive(false);
            AddButton(hidden, "Secret", "Secret");
        });
        Scenes::LoadNow("Menu");
        auto& popup = SceneObject::CreateUi("Popup");
        // Keeping the popup across loads puts it among the persistent roots, beside the menu and
        // not in it. Its Title has the same name as the menu's, which makes the bare name
        // ambiguous.
        Scenes::KeepAcrossLoads(popup);
        AddButton(popup, "OkButton", "OK");
        AddText(popup, "Title", "Notice");
        engine.Step();
    }
};

} // namespace

TEST_F(MenuFixture, FindsByPathByTrailingPartAndByButtonLabel) {
    SceneObject* edit = ui.Find("Menu/Profile/EditButton").Get();
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* target;
        std::string path; // empty: not found
    };
    // A label matches only as the whole target, which is why "Edit" is found and "Profile/Edit" is
    // not. A full path finds even hidden objects, while shorter forms need exactly one visible
    // match.
    for (const Case& c : std::vector<Case>{
             {"EditButton", "Menu/Profile/EditButton"},
             {"Profile/EditButton", "Menu/Profile/EditButton"},
             {"Edit", "Menu/Profile/EditButton"},  // a button's label
             {"Popup/OkButton", "Popup/OkButton"}, // a root of the persistent objects
             {"OK", "Popup/OkButton"},
             {"Menu/Hidden/Secret", "Menu/Hidden/Secret"}, // a full path reaches inactive objects
             {"Secret", ""},                               // a trailing part only finds visible ones
             {"Menu/Settings/SaveButton", "Menu/Settings/SaveButton"},
             {"SaveButton", ""}, // under a group at alpha 0
             {"Title", ""},      // two visible objects share the name
             {"Menu/Title", "Menu/Title"},
             {"Profile/Edit", ""},
             {"", ""},
         }) {
        // An empty reference becomes an empty string, so found and not-found rows go through the
        // same comparison.
        Ref<SceneObject> found = ui.Find(c.target);
        EXPECT_EQ(found ? found->Path() : std::string(), c.path) << "target \"" << c.target << "\"";
    }
    // Find gives an empty result for an ambiguous name, but Get throws and lists the candidates.
    // The try block is used because the message is checked, not just the type.
    try {
        (void)ui.Get("Title");
        ADD_FAILURE() << "an ambiguous target must throw";
    } catch (const UiDriverError& e) {
        EXPECT_NE(std::string(e.what()).find("ambiguous: Menu/Title Popup/Title"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ui.ActiveScene(), "Menu");
}

TEST_F(MenuFixture, ClickRunsAFrameAndFailsClearlyWhenTheTargetIsNotClickable) {
    ui.Click("EditButton");
    EXPECT_EQ(edits, 1);
    // Click also takes an object that was already found, not only a target string.
    ui.Click(ui.Find("Menu/Profile/EditButton"));
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(Selection::Current().Get(), ui.Find("EditButton").Get());

    try {
        // The button is visible and its name is unique, so the lookup succeeds and the error is
        // about its state, with the full path.
        ui.Click("PlayButton");
        ADD_FAILURE() << "a locked button must not be clickable";
    } catch (const UiDriverError& e) {
        EXPECT_NE(std::string(e.what()).find("Menu/Locked/PlayButton is not interactable"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(ui.Click("Menu/Hidden/Secret"), UiDriverError);
    EXPECT_THROW(ui.Click("NoSuchButton"), UiDriverError);
    // Reports the refusal through its return value where Click would throw.
    EXPECT_FALSE(ui.TryClick("PlayButton"));
    EXPECT_TRUE(ui.TryClick("Edit"));
    // Two clicks from before plus the one by label; none of the failed attempts reached the
    // listener.
    EXPECT_EQ(edits, 3);
    ui.ClickEmpty();
    EXPECT_FALSE(Selection::Current());
}

TEST_F(MenuFixture, InputsGoThroughTheUiAndReadBack) {
    ui.Type("nameField", "علی");
    // Pasting adds to the text already typed instead of replacing it.
    ui.Paste("nameField", " <b>");
    EXPECT_EQ(ui.TextOf("nameField"), "علی <b>");
    ui.Submit("nameField");
    EXPECT_EQ(submitted, (std::vector<std::string>{"علی <b>"}));
    // User input is not parsed as markup: "<b>" stays visible here, while in the title it is taken
    // as a tag.
    EXPECT_EQ(ui.TextOf("Menu/Profile/nameField/Text"), "علی <b>"); // shown as typed

    ui.SetToggle("MALE", true);
    EXPECT_TRUE(ui.Find("MALE")->GetComponent<Toggle>()->IsOn());
    // "Male" is the label of the toggle named MALE. It was just turned on, so the click flips it
    // off.
    ui.Click("Male");
    EXPECT_FALSE(ui.Find("MALE")->GetComponent<Toggle>()->IsOn());
    ui.SetSlider("volume", 0.5f);
    EXPECT_FLOAT_EQ(ui.Find("volume")->GetComponent<Slider>()->Value(), 0.5f);
    ui.Select("FEMALE");
    EXPECT_EQ(Selection::Current().Get(), ui.Find("FEMALE").Get());
    EXPECT_THROW(ui.Type("EditButton", "x"), UiDriverError);
}

TEST_F(MenuFixture, ReadsTextsVisibilityAndInteractability) {
    EXPECT_EQ(ui.TextOf("Menu/Title"), "Welcome [sprite 1]");
    EXPECT_EQ(ui.TextOf("EditButton"), "Edit"); // the label below the button
    EXPECT_THROW((void)ui.TextOf("volume"), UiDriverError);

    struct Case {
        const char* target;
        bool shown;
    };
    // A missing target counts as not shown and does not throw.
    for (const Case& c : std::vector<Case>{{"EditButton", true},
                                           {"Menu/Settings", false},
                                           {"Menu/Settings/SaveButton", false},
                                           {"Menu/Hidden/Secret", false},
                                           {"Popup/OkButton", true},
                                           {"Missing", false}})
        EXPECT_EQ(ui.IsShown(c.target), c.shown) << c.target;

    EXPECT_TRUE(ui.IsInteractable("EditButton"));
    EXPECT_FALSE(ui.IsInteractable("PlayButton"));
    // A plain text has no interactable state, so asking for it is an error, not a false.
    EXPECT_THROW((void)ui.IsInteractable("Menu/Title"), UiDriverError);

    // Fading the settings in shows them.
    ui.Find("Menu/Settings")->GetComponent<CanvasGroup>()->SetAlpha(1);
    // The short name found nothing while the alpha was 0. Visibility is worked out at the time of
    // the call, so no step is needed after the fade.
    EXPECT_TRUE(ui.IsShown("SaveButton"));
}

TEST_F(MenuFixture, PressBackIsSeenByOneFrame) {
    auto* counter = ui.Find("Menu")->GetComponent<BackCounter>();
    // Runs the frame itself: the counter has already seen the key before this test takes a step.
    ui.PressBack();
    EXPECT_EQ(counter->presses, 1);
    engine.Step();
    EXPECT_EQ(counter->presses, 1);
}

TEST_F(MenuFixture, DumpShowsTheVisibleWidgetsWithShortPaths) {
    EXPECT_NE(ui.Dump().find("nameField [input \"\" placeholder \"Your name\"] (nameField)\n"),
              std::string::npos);
    ui.Type("nameField", "Ali");
    // Hidden branches are left out, and label texts are folded into their widget. The path in
    // parentheses is the short form that still finds exactly one object, so both titles need their
    // parent's name while the buttons do not. The placeholder disappears once the field holds
    // text.
    EXPECT_EQ(ui.Dump(), "scene Menu\n"
                         "Menu\n"
                         "  Profile\n"
                         "    EditButton [button \"Edit\"] (EditButton)\n"
                         "    nameField [input \"Ali\"] (nameField)\n"
                         "  Options\n"
                         "    MALE [toggle off \"Male\"] (MALE)\n"
                         "    FEMALE [toggle off] (FEMALE)\n"
                         "    volume [slider 0] (volume)\n"
                         "  Title [text \"Welcome [sprite 1]\"] (Menu/Title)\n"
                         "  Locked\n"
                         "    PlayButton [button \"Play\" disabled] (PlayButton)\n"
                         "Popup\n"
                         "  OkButton [button \"OK\"] (OkButton)\n"
                         "  Title [text \"Notice\"] (Popup/Title)\n");

    // The same tree, as data, for presenters; every short path resolves back to its widget.
    const auto widgets = UiTree::VisibleWidgets();
    // Same order as the dump with plain containers skipped: EditButton is 0, nameField 1, the
    // menu's Title 5 and PlayButton 6. The count is asserted because the indexing below depends on
    // it.
    ASSERT_EQ(widgets.size(), 9u);
    for (const auto& w : widgets)
        EXPECT_EQ(ui.Find(w.shortPath).Get(), w.object.Get()) << w.shortPath;
    EXPECT_EQ(widgets[1].kind, WidgetKind::InputField);
    EXPECT_EQ(widgets[1].text, "Ali");
    EXPECT_EQ(widgets[6].kind, WidgetKind::Button);
    EXPECT_FALSE(widgets[6].interactable);
}
