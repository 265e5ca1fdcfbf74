/*
 * Drives a tab bar of three tabs built in code and checks which events fire and in what order,
 * which panel is open, how the buttons look and when the click sound plays. Bar sends the events
 * of all tabs to one log and then steps the engine once, so that the manager's start selects the
 * default tab, number 1. A test that checks the log of a later selection clears it first, which
 * leaves only the entries that selection caused.
 */
#include "foundation/TabManager.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "TestSounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::TestEngine;
using Engine::Testing::UiDriver;
using Log = std::vector<std::string>;

namespace {

// The two styles share no colour, so a style applied to the wrong tab or the wrong part shows up.
// MARKER belongs to neither style and reveals whether something was repainted.
const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, GREY{0.5f, 0.5f, 0.5f, 1},
    BLACK = Color::Black(), YELLOW{1, 1, 0, 1}, MARKER{0.1f, 0.2f, 0.3f, 1};

// A bar of three tabs. Each button ("Tab0") has its own image, an icon image, a label and an inactive image
// below it; the panels ("Panel0") are elsewhere on the screen. Every tab event is logged.
struct Bar {
    TestEngine& engine;
    UiDriver ui{engine};
    Log log;
    TabManager* tabs = nullptr;
    // A Ref tests false once its object is destroyed. Shown() relies on this to skip a panel that
    // a test has removed.
    std::vector<Ref<SceneObject>> panels;
    std::vector<Ref<SceneObject>> buttons;

    // `configure` runs when the tabs are complete but before the first step, so it can change what
    // the manager finds when it starts.
    explicit Bar(TestEngine& e, const std::function<void(TabManager&)>& configure = {}) : engine(e) {
        TestSounds::AddAudioManager();
        auto& screen = SceneObject::CreateUi("Screen");
        tabs = &screen.AddComponent<TabManager>();
        tabs->defaultTabIndex = 1;
        tabs->selectedTabButton = {"tab_on", RED, GREEN, BLUE};
        tabs->deSelectedTabButton = {"tab_off", GREY, BLACK, YELLOW};
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            auto& button = SceneObject::CreateUi("Tab" + n, &screen);
            auto& own = button.AddComponent<Ui::Image>();
            button.AddComponent<Ui::Button>().SetTargetGraphic(Ref<Ui::Graphic>(own));
            SceneObject::CreateUi("Icon", &button).AddComponent<Ui::Image>();
            SceneObject::CreateUi("Label", &button).AddComponent<Ui::Text>().SetText("Tab " + n);
            // An inactive image below the button: styling has to pass over it, so its colour must
            // stay as set here.
            auto& hidden = SceneObject::CreateUi("Badge", &button);
            hidden.AddComponent<Ui::Image>().SetColor(MARKER);
            hidden.SetActive(false);
            auto& panel = SceneObject::CreateUi("Panel" + n, &screen);
            buttons.emplace_back(button);
            panels.emplace_back(panel);
            // The reference is used only within this pass, because adding the next tab may move
            // the earlier ones.
            Tab& tab = tabs->tabs.emplace_back();
            tab.Title = "Tab " + n;
            tab.Panel = panel;
            tab.Button = button.GetComponent<Ui::Button>();
            // The listeners hold `this`, so a Bar must not be copied or moved after construction:
            // the events would still go to the old object's log. `n` is captured by value because
            // it ends with the pass.
            tab.OnSelect.AddPersistentListener([this, n] { log.push_back("select " + n); });
            tab.OnSelectSilenced.AddPersistentListener([this, n] { log.push_back("silenced " + n); });
            tab.OnDeSelect.AddPersistentListener([this, n] { log.push_back("deselect " + n); });
        }
        if (configure) configure(*tabs);
        engine.Step();
    }

    // Which panels are shown, such as "1".
    std::string Shown() const {
        // Listing the indexes makes a second open panel visible: panels 0 and 1 together give
        // "01". The result is empty when no panel is open.
        std::string shown;
        for (int i = 0; i < 3; ++i)
            if (panels[i] && panels[i]->IsActiveSelf()) shown += std::to_string(i);
        return shown;
    }
    Ui::Image& OwnImage(int i) const { return *buttons[i]->GetComponent<Ui::Image>(); }

    // The button of tab i has the look of `style`, and the inactive badge kept its colour.
    void ExpectStyle(int i, const TabButtonStyle& style) const {
        // Names the tab in a failure message, since ExpectSelected runs these checks for three
        // tabs in a row.
        SCOPED_TRACE("tab " + std::to_string(i));
        EXPECT_EQ(OwnImage(i).Sprite(), style.Sprite);
        EXPECT_EQ(OwnImage(i).Color(), style.Color);
        EXPECT_EQ(buttons[i]->FindChild("Icon")->GetComponent<Ui::Image>()->Color(), style.SubColor);
        EXPECT_EQ(buttons[i]->FindChild("Label")->GetComponent<Ui::Text>()->Color(), style.TextColor);
        EXPECT_EQ(buttons[i]->FindChild("Badge")->GetComponent<Ui::Image>()->Color(), MARKER);
    }
    // Checks the whole bar and not just the selected tab, so another tab left in the selected
    // style, or a second open panel, fails too.
    void ExpectSelected(int selected) const {
        for (int i = 0; i < 3; ++i)
            ExpectStyle(i, i == selected ? tabs->selectedTabButton : tabs->deSelectedTabButton);
        EXPECT_EQ(Shown(), std::to_string(selected));
        EXPECT_EQ(tabs->CurrentTab(), selected);
    }
};

} // namespace

TEST(TabManager, StartDeselectsEveryTabOnceThenSelectsTheDefaultSilently) {
    TestEngine engine;
    // With all panels opened beforehand, the start has to close the other two; opening the default
    // one would not be enough.
    Bar bar(engine, [](TabManager& t) {
        for (auto& tab : t.tabs)
            tab.Panel->SetActive(true);
    });
    // The default tab is deselected along with the rest before it is selected, and its selection
    // raises the silenced event in place of the normal one.
    EXPECT_EQ(bar.log, (Log{"deselect 0", "deselect 1", "deselect 2", "silenced 1"}));
    bar.ExpectSelected(1);
    EXPECT_EQ(bar.tabs->LastSelectedTab(), 1);
    EXPECT_TRUE(TestSounds::PlayedClips().empty());
}

TEST(TabManager, ClickingTheCurrentTabOnlyPlaysTheClickSound) {
    TestEngine engine;
    Bar bar(engine);
    bar.log.clear();
    // A click on the current tab must not style the button again. If it did, this colour would be
    // replaced by the one from the selected style.
    bar.OwnImage(1).SetColor(MARKER);
    bar.ui.Click("Tab1");
    EXPECT_TRUE(bar.log.empty());
    EXPECT_EQ(bar.OwnImage(1).Color(), MARKER);
    EXPECT_EQ(bar.Shown(), "1");
    EXPECT_EQ(TestSounds::PlayedClips(), (Log{"click"}));
}

TEST(TabManager, ClickingAnotherTabDeselectsTheOldTabBeforeSelectingTheNewOneThenPlaysTheSound) {
    TestEngine engine;
    Bar bar(engine);
    bar.log.clear();
    // The value 99 cannot be a real count here, so the check for 0 also fails if the listener
    // never runs.
    size_t soundsDuringSelect = 99;
    // Counts the sounds while the select event is being raised. A count of 0 there and one click
    // afterwards proves that the sound comes last.
    bar.tabs->tabs[2].OnSelect.AddListener([&] { soundsDuringSelect = TestSounds::PlayedClips().size(); });
    bar.ui.Click("Tab2");
    EXPECT_EQ(bar.log, (Log{"deselect 1", "select 2"}));
    bar.ExpectSelected(2);
    EXPECT_EQ(soundsDuringSelect, 0u);
    EXPECT_EQ(TestSounds::PlayedClips(), (Log{"click"}));
}

TEST(TabManager, SelectingInCodeRaisesTheEventsItAsksFor) {
    struct Case {
        const char* name;
        std::function<void(TabManager&)> select;
        Log events;
    };
    // The second argument turns events on and the third swaps the select event for the silenced
    // one, while the deselect event stays the same. Leaving both out equals (true, false). With
    // (false, false) nothing is raised, yet the style, the panel and the current tab still change.
    for (const Case& c : std::vector<Case>{
             {"SelectTab(2)", [](TabManager& t) { t.SelectTab(2); }, {"deselect 1", "select 2"}},
             {"SelectTab(2, true, false)",
              [](TabManager& t) { t.SelectTab(2, true, false); },
              {"deselect 1", "select 2"}},
             {"SelectTab(2, true, true)",
              [](TabManager& t) { t.SelectTab(2, true, true); },
              {"deselect 1", "silenced 2"}},
             {"SelectTab(2, false, false)", [](TabManager& t) { t.SelectTab(2, false, false); }, {}},
         }) {
        SCOPED_TRACE(c.name);
        // A new engine and bar for each case, so that every selection starts from tab 1.
        TestEngine engine;
        Bar bar(engine);
        bar.log.clear();
        c.select(*bar.tabs);
        EXPECT_EQ(bar.log, c.events);
        bar.ExpectSelected(2);
        EXPECT_EQ(bar.tabs->LastSelectedTab(), 2);
    }
}

TEST(TabManager, SelectLastTabAfterASelectionChangesNothing) {
    TestEngine engine;
    Bar bar(engine);
    bar.tabs->SelectTab(0);
    bar.log.clear();
    // After SelectTab(0) the last selected tab is also the current one, so this selects the tab
    // that is already open and raises nothing.
    bar.tabs->SelectLastTab();
    EXPECT_TRUE(bar.log.empty());
    bar.ExpectSelected(0);
}

TEST(TabManager, ABarWithoutTabsIgnoresEverySelection) {
    TestEngine engine;
    auto& tabs = SceneObject::CreateUi("Empty").AddComponent<TabManager>();
    // The default index points outside the empty list, so the manager's own start has to cope with
    // it before any call from the test.
    tabs.defaultTabIndex = 2;
    engine.Step();
    tabs.SelectTab(0);
    tabs.SelectTab(3, true, true);
    tabs.SelectLastTab();
    EXPECT_FALSE(tabs.CurrentTab());
    EXPECT_TRUE(tabs.GetTabs().empty());
}

TEST(TabManager, AnIndexOutsideTheTabsIsIgnored) {
    TestEngine engine;
    Bar bar(engine);
    bar.log.clear();
    // With three tabs, 3 is the first index past the end and -1 lies just before the beginning, so
    // both limits are covered.
    bar.tabs->SelectTab(3);
    bar.tabs->SelectTab(-1, true, false);
    EXPECT_TRUE(bar.log.empty());
    bar.ExpectSelected(1);
}

TEST(TabManager, ADestroyedPanelMakesTheSelectionFail) {
    struct Case {
        const char* name;
        int destroyed;
        const char* message;
        std::optional<int> current;
        Log events;
        // No panel is open in either case: first because the open one was destroyed, then because
        // tab 1's panel was closed and tab 2's no longer exists.
        std::string shown;
        const char* tab1Sprite;
    };
    for (const Case& c : std::vector<Case>{
             // nothing changes
             {"previous tab's panel",
              1,
              "TabManager::SelectTab:: Previous tab panel is null.",
              1,
              {},
              "",
              "tab_on"},
             // the old tab is already deselected and the new one current
             {"new tab's panel",
              2,
              "TabManager::SelectTab:: Current tab panel is null.",
              2,
              {"deselect 1"},
              "",
              "tab_off"},
         }) {
        SCOPED_TRACE(c.name);
        TestEngine engine;
        Bar bar(engine);
        bar.log.clear();
        Destroy(bar.panels[c.destroyed]);
        // The step lets the destruction finish, so the manager meets a dead reference when it
        // selects.
        engine.Step();
        try {
            bar.tabs->SelectTab(2);
            // Reached only if SelectTab returns normally; without it the check of the message
            // would be skipped unnoticed.
            ADD_FAILURE() << "the selection must fail";
        } catch (const MissingReferenceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(bar.tabs->CurrentTab(), c.current);
        // The last selected tab agrees with the current one even after a failure: 1 if the old
        // panel was missing, 2 if the new one was.
        EXPECT_EQ(bar.tabs->LastSelectedTab(), *c.current);
        EXPECT_EQ(bar.log, c.events);
        EXPECT_EQ(bar.Shown(), c.shown);
        EXPECT_EQ(bar.OwnImage(1).Sprite(), c.tab1Sprite);
    }
}
