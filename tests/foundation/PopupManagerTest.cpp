/*
 * Checks how one manager opens and closes a set of panels that share a background button. Each
 * test creates its own engine and a Screen, drives the panels by simulated clicks or direct
 * manager calls, then steps the engine or advances its time before looking at what is shown. Panel
 * visibility, the two popup indices and a log of events are compared together, because the order
 * of the events matters as much as the final state. Indices 0, 1 and 2 stand for A, B and C.
 */
#include "foundation/PopupManager.h"
#include "TestSounds.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/MotionCustom.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::TestEngine;
using Engine::Testing::UiDriver;
using Log = std::vector<std::string>;

namespace {

// A screen with three panels A, B and C, each with a close button inside ("CloseA"), open buttons on the
// screen ("OpenA") and the shared background button. Every event of the manager and its entries is logged.
struct Screen {
    TestEngine& engine;
    UiDriver ui{engine};
    Log log;
    PopupManager* manager = nullptr;
    // Handles in the order A, B, C. Shown checks the handle before using it, because one test
    // destroys a panel.
    std::vector<Ref<SceneObject>> panels;

    // `configure` sets the editor values before the manager starts.
    explicit Screen(TestEngine& e, const std::function<void(PopupManager&)>& configure = {}) : engine(e) {
        TestSounds::AddAudioManager();
        auto& screen = SceneObject::CreateUi("Screen");
        auto& background = SceneObject::CreateUi("Background", &screen).AddComponent<Ui::Button>();
        manager = &screen.AddComponent<PopupManager>();
        manager->backgroundButton = background;
        // These listeners keep `this`, so a Screen has to stay at its address for as long as the
        // manager can raise events.
        manager->OnOpenBackground.AddPersistentListener([this] { log.push_back("background shown"); });
        manager->OnCloseBackground.AddPersistentListener([this] { log.push_back("background hidden"); });
        for (std::string name : {"A", "B", "C"}) {
            auto& panel = SceneObject::CreateUi(name, &screen);
            panels.emplace_back(panel);
            // The reference is used only within this pass, since adding the next entry may move
            // the earlier ones.
            Popup& popup = manager->popups.emplace_back();
            popup.Title = name;
            popup.Panel = panel;
            // The open button belongs to the screen and not to the panel, so it can be clicked
            // while the panel is hidden.
            popup.ButtonsToOpen.emplace_back(
                SceneObject::CreateUi("Open" + name, &screen).AddComponent<Ui::Button>());
            popup.ButtonsToClose.emplace_back(
                SceneObject::CreateUi("Close" + name, &panel).AddComponent<Ui::Button>());
            // The name is captured by value: the loop's string dies at the end of the pass, while
            // the listener lives on.
            popup.OnOpen.AddPersistentListener([this, name] { log.push_back("open " + name); });
            popup.OnClose.AddPersistentListener([this, name] { log.push_back("close " + name); });
        }
        // Runs once the three entries exist, so a test can change them by index or append a
        // fourth, which then gets index 3.
        if (configure) configure(*manager);
        // The manager starts during this step, so entries, buttons and listeners all have to be in
        // place before it.
        engine.Step();
    }

    bool Shown(int index) const { return panels[index] && panels[index]->IsActiveSelf(); }
    bool BackgroundShown() const { return manager->backgroundButton->GameObject().IsActiveSelf(); }
    // Which of A, B and C are open, such as "AB".
    std::string Open() const {
        // With A and C shown this gives "AC", as 'A' + 2 is 'C'. Only the first three panels are
        // looked at, so an entry that a test appends never appears here.
        std::string open;
        for (int i = 0; i < 3; ++i)
            if (Shown(i)) open += static_cast<char>('A' + i);
        return open;
    }
    // Opens A, then B, and lets A's closing finish.
    void OpenAThenB() {
        ui.Click("OpenA");
        ui.Click("OpenB");
        // A was open when B was opened, and its hiding comes one frame later. Without this step
        // the result would still be "AB".
        engine.Step();
        // A failed ASSERT leaves only this helper: the calling test goes on, with the log and the
        // sounds not cleared.
        ASSERT_EQ(Open(), "B");
        log.clear();
        Audio::AudioMonitor::Clear();
    }
};

// Scales up when opened and back down when closed, over `seconds`: an effect on the panel object itself.
MotionCustom& AddOpenCloseEffect(Popup& popup, float seconds) {
    auto& effect = popup.Panel->AddComponent<MotionCustom>();
    effect._MotionType = MotionType::Scale;
    effect.CustomInitial = true;
    // Play takes the scale from 0 to 1 and Rewind takes it back, so a panel ends its closing at
    // scale 0 and a complete opening at scale 1.
    effect.InitialValue = {0, 0, 0};
    effect.EndValue = {1, 1, 1};
    effect.Duration = seconds;
    // Leaves the starting of the effect to the two listeners below, so that clicks on the panel do
    // not interfere.
    effect.PlayOnClick = false;
    Ref<MotionCustom> ref(effect);
    popup.OnOpen.AddPersistentListener([ref] { ref->Play(); });
    popup.OnClose.AddPersistentListener([ref] { ref->Rewind(); });
    return effect;
}

} // namespace

TEST(PopupManager, StartHidesEveryPanelAndTheBackground) {
    TestEngine engine;
    Screen s(engine, [](PopupManager& m) {
        // The panels are shown beforehand, so finding them hidden afterwards proves that the start
        // did it. The empty log shows that this hiding raises no close events.
        for (auto& popup : m.popups)
            popup.Panel->SetActive(true);
    });
    EXPECT_EQ(s.Open(), "");
    EXPECT_FALSE(s.BackgroundShown());
    EXPECT_FALSE(s.manager->IsAnyPopupOpen());
    EXPECT_TRUE(s.log.empty());
}

TEST(PopupManager, AnOpenButtonOpensItsPanelWithEventsThenPlaysTheClickSound) {
    TestEngine engine;
    Screen s(engine);
    // The 99 is a count the listener would not produce here, so the later check for 0 also fails
    // if the listener never runs.
    size_t soundsDuringOpen = 99;
    // Samples the number of played clips at the moment of the open event. Reading 0 here and one
    // "click" after the call proves that the sound follows the event.
    s.manager->popups[0].OnOpen.AddListener([&] { soundsDuringOpen = TestSounds::PlayedClips().size(); });
    s.ui.Click("OpenA");
    EXPECT_EQ(s.Open(), "A");
    EXPECT_TRUE(s.BackgroundShown());
    EXPECT_TRUE(s.manager->IsAnyPopupOpen());
    EXPECT_EQ(s.log, (Log{"open A", "background shown"}));
    EXPECT_EQ(soundsDuringOpen, 0u);
    EXPECT_EQ(TestSounds::PlayedClips(), (Log{"click"}));
    EXPECT_EQ(s.manager->CurrentPopupIndex(), 0);
    EXPECT_FALSE(s.manager->PreviousPopupIndex());
}

TEST(PopupManager, OpeningBWhileAIsOpenClosesASilentlyAndHidesItOneFrameLater) {
    TestEngine engine;
    Screen s(engine);
    s.ui.Click("OpenA");
    s.log.clear();
    s.manager->OpenPopup(1, true);
    // B's open event comes first, then A's closing hides the background and raises its own event,
    // and the background is shown last. Listeners of the background therefore hear a hide and a
    // show on a switch, although it ends up visible.
    EXPECT_EQ(s.log, (Log{"open B", "background hidden", "close A", "background shown"}));
    EXPECT_EQ(s.Open(), "AB"); // A's closing waits a frame
    EXPECT_TRUE(s.BackgroundShown());
    EXPECT_EQ(s.manager->CurrentPopupIndex(), 1);
    EXPECT_EQ(s.manager->PreviousPopupIndex(), 0);
    engine.Step();
    EXPECT_EQ(s.Open(), "B");
    engine.Step(10);
    EXPECT_EQ(s.Open(), "B"); // the silent closing reopens nothing
    EXPECT_EQ(s.log.size(), 4u);
}

TEST(PopupManager, ClosingAPanelThatAsksForItReopensThePreviousPanel) {
    // Both ways of closing B must lead to the same panels and events; only the sound differs,
    // "close" for the panel's own button and "click" for the background.
    struct Case {
        const char* closer;
        const char* sound;
    };
    for (const Case& c : {Case{"CloseB", "close"}, Case{"Background", "click"}}) {
        SCOPED_TRACE(c.closer);
        TestEngine engine;
        // The flag is read from the entry that closes, B, so A needs no setting of its own to come
        // back.
        Screen s(engine, [](PopupManager& m) { m.popups[1].OpenPreviousPopupOnClose = true; });
        s.OpenAThenB();
        s.ui.Click(c.closer);
        EXPECT_EQ(s.Open(), "A"); // B has no effects of its own, so it hides in the same frame
        EXPECT_TRUE(s.BackgroundShown());
        EXPECT_EQ(s.log, (Log{"background hidden", "close B", "open A", "background shown"}));
        EXPECT_EQ(TestSounds::PlayedClips(), (Log{c.sound}));
        EXPECT_EQ(s.manager->CurrentPopupIndex(), 0);
        EXPECT_FALSE(s.manager->PreviousPopupIndex()); // nothing was open when A came back
    }
}

TEST(PopupManager, APanelOpenedWhileNoneWasOpenReopensNothing) {
    TestEngine engine;
    // The flag is set on all entries, so what keeps anything from reopening is the empty previous
    // index alone.
    Screen s(engine, [](PopupManager& m) {
        for (auto& popup : m.popups)
            popup.OpenPreviousPopupOnClose = true;
    });
    s.ui.Click("OpenB");
    EXPECT_FALSE(s.manager->PreviousPopupIndex());
    s.ui.Click("CloseB");
    // Several frames pass so that a reopening delayed to a later frame would be noticed too.
    engine.Step(5);
    EXPECT_EQ(s.Open(), "");
    EXPECT_FALSE(s.BackgroundShown());
}

TEST(PopupManager, APanelThatIsNotClosableNeverClosesAndStaysOpenBesideTheNextOne) {
    TestEngine engine;
    // The three closing routes tried below, its button, the background and the direct call, must
    // all leave A open and raise no event.
    Screen s(engine, [](PopupManager& m) { m.popups[0].Closable = false; });
    s.ui.Click("OpenA");
    s.log.clear();
    Audio::AudioMonitor::Clear();
    s.ui.Click("CloseA");
    s.ui.Click("Background");
    s.manager->CloseCurrentPopup();
    engine.Step(3);
    EXPECT_EQ(s.Open(), "A");
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(TestSounds::PlayedClips(), (Log{"close", "click"})); // the buttons' sounds still play

    // Opening B would normally close A. As A refuses, both stay shown, yet the indices move as
    // usual: current 1, previous 0.
    s.ui.Click("OpenB");
    engine.Step(3);
    EXPECT_EQ(s.Open(), "AB");
    EXPECT_EQ(s.manager->CurrentPopupIndex(), 1);
    EXPECT_EQ(s.manager->PreviousPopupIndex(), 0);
}

TEST(PopupManager, APlayingEffectUnderAPanelBlocksItsCloseButtonsUnlessTheEntryForcesTheClose) {
    for (bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "not forced");
        TestEngine engine;
        // Filled in by the configuration callback, which runs inside Screen's constructor, so it
        // is set before the first use below.
        MotionCustom* spinner = nullptr;
        Screen s(engine, [&](PopupManager& m) {
            m.popups[0].ForceOnClose = force;
            // The spinner sits on a child of the panel. It counts for the check that refuses a
            // close request, but not for the wait that delays the hiding.
            spinner = &SceneObject::CreateUi("Spinner", m.popups[0].Panel.Get()).AddComponent<MotionCustom>();
            spinner->_MotionType = MotionType::Rotation;
            spinner->EndValue = {0, 0, 180};
            spinner->Duration = 2;
            spinner->PlayOnClick = false;
        });
        s.ui.Click("OpenA");
        spinner->Play();
        engine.Step();
        EXPECT_TRUE(s.manager->IsAnyTweens(0));
        s.log.clear();
        s.ui.Click("CloseA");
        if (force) {
            // the spinner is not on the panel object itself, so the closing does not wait for it
            EXPECT_EQ(s.Open(), "");
            EXPECT_EQ(s.log, (Log{"background hidden", "close A"}));
        } else {
            // A refused request is dropped, not queued: nothing happens in these frames, and a
            // second click is needed once the spinner has finished.
            engine.Step(3);
            EXPECT_EQ(s.Open(), "A");
            EXPECT_TRUE(s.log.empty());
            // The limit of 3 leaves room for the spinner's duration of 2.
            ASSERT_TRUE(engine.RunUntil([&] { return spinner->IsComplete(); }, 3));
            EXPECT_FALSE(s.manager->IsAnyTweens(0));
            s.ui.Click("CloseA");
            EXPECT_EQ(s.Open(), "");
        }
    }
}

TEST(PopupManager, AClosingWaitsForThePanelsOwnEffectsWithTheBackgroundAlreadyHidden) {
    TestEngine engine;
    MotionCustom* effect = nullptr;
    Screen s(engine, [&](PopupManager& m) { effect = &AddOpenCloseEffect(m.popups[0], 0.5f); });
    s.ui.Click("OpenA");
    s.ui.Click("CloseA"); // still opening: refused
    EXPECT_EQ(s.Open(), "A");
    // The opening scale must finish before the close button is accepted, as the refused click
    // above shows.
    ASSERT_TRUE(engine.RunUntil([&] { return effect->IsComplete(); }, 2));
    s.log.clear();

    s.ui.Click("CloseA");
    EXPECT_EQ(s.log, (Log{"background hidden", "close A"}));
    EXPECT_FALSE(s.BackgroundShown());
    EXPECT_EQ(s.Open(), "A");
    // At 0.3 of the effect's 0.5 seconds the panel must still be visible, although its close event
    // has already been raised.
    engine.Advance(0.3);
    EXPECT_EQ(s.Open(), "A");
    ASSERT_TRUE(engine.RunUntil([&] { return !s.Shown(0); }, 2));
    EXPECT_TRUE(effect->IsComplete()); // hidden only once the closing effect has completed
    EXPECT_EQ(s.panels[0]->GetTransform().LocalScale(), (Vector3{0, 0, 0}));
    // Still the two entries from the click, so the hiding at the end of the wait raises no further
    // event.
    EXPECT_EQ(s.log.size(), 2u);
}

// Effects that will never complete do not hold a panel open: one never played, one that started no tween,
// and one whose tween another effect's Play killed.
TEST(PopupManager, EffectsThatAreNotRunningDoNotHoldAClosing) {
    // Builds an effect that runs only when Play is called, so each case decides exactly what has
    // been started.
    auto effect = [](SceneObject& panel, MotionType kind) -> MotionCustom& {
        auto& e = panel.AddComponent<MotionCustom>();
        e._MotionType = kind;
        e.Duration = 0.5f;
        e.PlayOnClick = false;
        return e;
    };
    // The setup returns the effect that is expected to stay incomplete, which need not be the only
    // one it adds.
    struct Case {
        const char* name;
        std::function<MotionCustom&(SceneObject& panel)> setup;
    };
    const std::vector<Case> cases{
        {"never played",
         [&](SceneObject& panel) -> MotionCustom& { return effect(panel, MotionType::Scale); }},
        {"fade without a canvas group",
         [&](SceneObject& panel) -> MotionCustom& {
             auto& fade = effect(panel, MotionType::Fade);
             fade.Play();
             return fade;
         }},
        {"fade killed by a move",
         [&](SceneObject& panel) -> MotionCustom& {
             panel.AddComponent<Ui::CanvasGroup>();
             auto& fade = effect(panel, MotionType::Fade);
             // The move must be played after the fade, since it is the later Play on the same
             // panel that kills the earlier tween. The move itself completes normally, so the fade
             // is what the case returns.
             auto& move = effect(panel, MotionType::Position);
             fade.Play();
             move.Play();
             return fade;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine engine;
        Screen s(engine);
        // The panel is opened before the effects are added, so the opening cannot start or
        // complete any of them.
        s.ui.Click("OpenA");
        MotionCustom& stuck = c.setup(*s.panels[0]);
        engine.Advance(1); // whatever runs alongside has finished
        // The effect is incomplete and yet no tween is running. A closing that waited for
        // completion alone would never end in this state.
        EXPECT_FALSE(stuck.IsComplete());
        EXPECT_FALSE(s.manager->IsAnyTweens(0));
        s.ui.Click("CloseA");
        EXPECT_EQ(s.Open(), "A"); // a panel with effects waits at least one frame
        engine.Step();
        EXPECT_EQ(s.Open(), "");
    }
}

TEST(PopupManager, OpeningByTitleFindsTheExactTitleAndAnUnknownTitleFailsChangingNothing) {
    TestEngine engine;
    Screen s(engine);
    s.manager->OpenPopup("B");
    EXPECT_EQ(s.Open(), "B");
    s.log.clear();
    // The lower-case "b" shows that the lookup is case-sensitive, since "B" exists and is open at
    // this point.
    for (std::string title : {"Nope", "b", ""}) {
        SCOPED_TRACE(title);
        try {
            s.manager->OpenPopup(title);
            // Reached only when nothing was thrown. It records a failure without throwing, so the
            // handler below does not run.
            ADD_FAILURE() << "an unknown title must fail";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), title + " popup not found!");
        }
    }
    engine.Step(2);
    EXPECT_EQ(s.Open(), "B");
    EXPECT_EQ(s.manager->CurrentPopupIndex(), 1);
    EXPECT_FALSE(s.manager->PreviousPopupIndex());
    EXPECT_TRUE(s.log.empty());
}

TEST(PopupManager, AnEntryWithoutAPanelFailsAfterTheIndicesMovedAndShowsOrClosesNothing) {
    TestEngine engine;
    // The extra entry lands at index 3, behind A, B and C, with a title but no panel and no
    // buttons.
    Screen s(engine, [](PopupManager& m) { m.popups.emplace_back().Title = "Empty"; });
    s.ui.Click("OpenA");
    s.log.clear();
    try {
        s.manager->OpenPopup("Empty");
        ADD_FAILURE() << "an entry without a panel must fail";
    } catch (const MissingReferenceError& e) {
        EXPECT_EQ(std::string(e.what()), "PopupManager::OpenPopup:: Current popup panel is null.");
    }
    engine.Step(2);
    // The indices move before the panel is checked, so after catching the error the current index
    // names the entry that has no panel, while A is still the one shown.
    EXPECT_EQ(s.manager->CurrentPopupIndex(), 3);
    EXPECT_EQ(s.manager->PreviousPopupIndex(), 0);
    EXPECT_EQ(s.Open(), "A");
    EXPECT_TRUE(s.BackgroundShown());
    EXPECT_TRUE(s.log.empty());
}

TEST(PopupManager, APanelDestroyedWhileItsClosingWaitsEndsThatClosingWithAnError) {
    TestEngine engine;
    MotionCustom* effect = nullptr;
    Screen s(engine, [&](PopupManager& m) { effect = &AddOpenCloseEffect(m.popups[0], 0.5f); });
    s.ui.Click("OpenA");
    ASSERT_TRUE(engine.RunUntil([&] { return effect->IsComplete(); }, 2));
    s.ui.Click("CloseA");
    // The closing effect has just begun, so the closing is still waiting when its panel goes away.
    Destroy(s.panels[0]);
    engine.Step(3);
    EXPECT_TRUE(engine.LogContains("PopupManager::ClosePopup:: Current popup panel is null."));
    // The error arises inside the waiting routine and not in a call made by the test, so it is
    // found in the engine's log and counted once instead of being caught.
    EXPECT_EQ(engine.UnhandledCount(), 1);
    s.ui.Click("OpenB"); // the manager goes on
    EXPECT_EQ(s.Open(), "B");
}

TEST(PopupManager, CloseCurrentPopupClosesTheCurrentPanelWithEventsOnlyWhenOneIsOpen) {
    TestEngine engine;
    Screen s(engine, [](PopupManager& m) { m.popups[1].OpenPreviousPopupOnClose = true; });
    // Nothing is open yet, so this call must pass without an event. Only the call after OpenAThenB
    // has a panel to close.
    s.manager->CloseCurrentPopup();
    engine.Step();
    EXPECT_TRUE(s.log.empty());
    s.OpenAThenB();
    s.manager->CloseCurrentPopup();
    EXPECT_EQ(s.Open(), "A");
    EXPECT_EQ(s.log, (Log{"background hidden", "close B", "open A", "background shown"}));
}

TEST(PopupManager, OpeningAPanelWhoseClosingIsWaitingKeepsItOpen) {
    TestEngine engine;
    MotionCustom* effect = nullptr;
    Screen s(engine, [&](PopupManager& m) { effect = &AddOpenCloseEffect(m.popups[0], 0.5f); });
    s.ui.Click("OpenA");
    ASSERT_TRUE(engine.RunUntil([&] { return effect->IsComplete(); }, 2));
    s.ui.Click("CloseA");
    // The closing is 0.2 seconds into its 0.5 when A is asked for again.
    engine.Advance(0.2);
    s.ui.Click("OpenA");
    // Much longer than either effect, so a closing that was still waiting would have hidden the
    // panel by now.
    engine.Advance(2);
    EXPECT_EQ(s.Open(), "A");
    EXPECT_TRUE(s.BackgroundShown());
    EXPECT_EQ(s.panels[0]->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

TEST(PopupManager, ASecondCloseRequestWhileAClosingWaitsRaisesNothing) {
    TestEngine engine;
    MotionCustom* effect = nullptr;
    Screen s(engine, [&](PopupManager& m) {
        effect = &AddOpenCloseEffect(m.popups[0], 0.5f);
        m.popups[0].ForceOnClose = true; // so the running closing effect does not refuse the second request
    });
    s.ui.Click("OpenA");
    ASSERT_TRUE(engine.RunUntil([&] { return effect->IsComplete(); }, 2));
    s.log.clear();
    s.ui.Click("CloseA");
    // Only the first request may raise events. This second click and the direct call after it
    // arrive while the closing is waiting, and the log must still hold one hide and one close.
    s.ui.Click("CloseA");
    s.manager->ClosePopup(0, true, false);
    ASSERT_TRUE(engine.RunUntil([&] { return !s.Shown(0); }, 2));
    EXPECT_TRUE(effect->IsComplete());
    EXPECT_EQ(s.log, (Log{"background hidden", "close A"}));
}

TEST(PopupManager, ReopeningTheCurrentPanelKeepsThePanelBeforeItAsThePreviousOne) {
    TestEngine engine;
    Screen s(engine, [](PopupManager& m) { m.popups[1].OpenPreviousPopupOnClose = true; });
    s.OpenAThenB();
    s.manager->OpenPopup("B");
    // If reopening simply moved the current index into the previous one, B would become its own
    // predecessor. The previous index stays 0, so closing B still leads back to A.
    EXPECT_EQ(s.manager->PreviousPopupIndex(), 0);
    s.ui.Click("CloseB");
    EXPECT_EQ(s.Open(), "A");
}

TEST(PopupManager, AnIndexOutsideTheEntriesIsIgnored) {
    TestEngine engine;
    Screen s(engine);
    s.ui.Click("OpenA");
    s.log.clear();
    // The valid indices are 0 to 2. The calls try one far above, one below zero and, with 3, the
    // first one past the end; none may throw or move the current index.
    s.manager->OpenPopup(7, true);
    s.manager->OpenPopup(-1, true);
    s.manager->ClosePopup(3, true, true);
    EXPECT_FALSE(s.manager->IsAnyTweens(9));
    engine.Step(2);
    EXPECT_EQ(s.Open(), "A");
    EXPECT_EQ(s.manager->CurrentPopupIndex(), 0);
    EXPECT_TRUE(s.log.empty());
}
