/*
 * Sets out the order and lifetime rules of UI events. Persistent listeners run before run-time
 * ones, each kind in the order added, and an invoke works from the lists as they stood when it
 * began. Listeners append to a log, and the tests compare the whole log, so a missing, extra or
 * misplaced call shows up. The last test sends a real click through a button whose handler
 * destroys the popup it sits in.
 */
#include "engine/ui/UiEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Ui;

namespace {
using Log = std::vector<std::string>;
}

TEST(UiEvent, PersistentListenersRunFirstAndSurviveRemoveAllListeners) {
    Testing::TestEngine engine;
    UiEvent<int> ev;
    Log log;
    // The two kinds are added alternately, so the grouped order expected below comes from the
    // event itself and not from the order of adding.
    ev.AddListener([&](int v) { log.push_back("runtime1 " + std::to_string(v)); });
    ev.AddPersistentListener([&](int v) { log.push_back("persistent1 " + std::to_string(v)); });
    ListenerToken second = ev.AddListener([&](int v) { log.push_back("runtime2 " + std::to_string(v)); });
    ev.AddPersistentListener([&](int v) { log.push_back("persistent2 " + std::to_string(v)); });
    ev.AddListener([&](int v) { log.push_back("runtime3 " + std::to_string(v)); });

    ev.Invoke(1);
    EXPECT_EQ(log, (Log{"persistent1 1", "persistent2 1", "runtime1 1", "runtime2 1", "runtime3 1"}));

    log.clear();
    ev.RemoveListener(second);
    ev.Invoke(2);
    EXPECT_EQ(log, (Log{"persistent1 2", "persistent2 2", "runtime1 2", "runtime3 2"}));

    log.clear();
    // Clears the run-time list only, which leaves counts of 2 persistent and 0 run-time listeners.
    ev.RemoveAllListeners();
    ev.Invoke(3);
    EXPECT_EQ(log, (Log{"persistent1 3", "persistent2 3"}));
    EXPECT_EQ(ev.PersistentListenerCount(), 2);
    EXPECT_EQ(ev.ListenerCount(), 0);

    // A token from before RemoveAllListeners names nothing any more.
    ev.RemoveListener(second);
    ev.AddListener([&](int v) { log.push_back("again " + std::to_string(v)); });
    log.clear();
    ev.Invoke(4);
    EXPECT_EQ(log, (Log{"persistent1 4", "persistent2 4", "again 4"}));
}

TEST(UiEvent, ListenersFollowTheListsAsTheyWereWhenTheInvokeBegan) {
    Testing::TestEngine engine;
    UiEvent<> ev;
    Log log;
    ListenerToken victim;
    ev.AddPersistentListener([&] {
        log.push_back("persistent");
        ev.RemoveAllListeners();                        // the run-time listeners still run in this invoke
        ev.AddListener([&] { log.push_back("late"); }); // waits for the next invoke
        ev.AddPersistentListener([&] { log.push_back("late persistent"); });
    });
    victim = ev.AddListener([&] { log.push_back("runtime"); });
    ev.Invoke();
    EXPECT_EQ(log, (Log{"persistent", "runtime"}));
    log.clear();
    // Drops the "late" listener added during the first invoke. The "late persistent" one stays and
    // now runs. This second invoke adds another of each, and those wait in turn.
    ev.RemoveAllListeners();
    ev.Invoke();
    EXPECT_EQ(log, (Log{"persistent", "late persistent"}));
}

TEST(UiEvent, AThrowingListenerEndsOnlyItsOwnFlowAndDeadOwnersAreSkipped) {
    Testing::TestEngine engine;
    UiEvent<std::string> ev;
    Log log;
    auto& owner = SceneObject::Create("owner");
    // Throws on every invoke. The exception is caught around this one listener and counted by the
    // engine, so those after it still run.
    ev.AddPersistentListener([](const std::string&) { throw std::runtime_error("listener failed"); });
    // Giving an owner ties the listener to that object's life, for persistent and run-time
    // listeners alike.
    ev.AddPersistentListener(owner, [&](const std::string& s) { log.push_back("owned persistent " + s); });
    ev.AddListener(owner, [&](const std::string& s) { log.push_back("owned " + s); });
    ev.AddListener([&](const std::string& s) { log.push_back("free " + s); });
    ev.Invoke("a");
    EXPECT_EQ(log, (Log{"owned persistent a", "owned a", "free a"}));
    EXPECT_EQ(engine.UnhandledCount(), 1);

    Destroy(owner);
    ev.Invoke("b"); // destruction is deferred: the owner still counts as alive
    engine.Step();
    ev.Invoke("c");
    EXPECT_EQ(log, (Log{"owned persistent a", "owned a", "free a", "owned persistent b", "owned b", "free b",
                        "free c"}));
    // Three invokes, three failures. By the third the owner is gone, so only the free listener
    // logs.
    EXPECT_EQ(engine.UnhandledCount(), 3);
}

TEST(UiEvent, NestedInvokesAreServedInsideTheOuterOne) {
    Testing::TestEngine engine;
    UiEvent<int> ev;
    Log log;
    ev.AddPersistentListener([&](int depth) {
        log.push_back(fmt::format("a{}", depth));
        // The inner invoke completes before this listener returns. The limit stops the recursion
        // at depth 2.
        if (depth < 2) ev.Invoke(depth + 1);
    });
    ev.AddListener([&](int depth) { log.push_back(fmt::format("b{}", depth)); });
    ev.Invoke(0);
    // a0 starts invoke 1 before b0 has had its turn, and a1 does the same with invoke 2, so the b
    // entries come out from the deepest level outwards.
    EXPECT_EQ(log, (Log{"a0", "a1", "a2", "b2", "b1", "b0"}));
}

TEST(UiEvent, EveryHandlerOfAClickRunsEvenAfterOneDestroysThePopup) {
    Testing::TestEngine engine;
    auto& popup = SceneObject::CreateUi("Popup");
    auto& closeObject = SceneObject::CreateUi("CloseButton", &popup);
    auto& close = closeObject.AddComponent<Button>();
    // Turns empty once the popup is really destroyed, which lets the last listener and the final
    // check tell whether it is still there.
    Ref<SceneObject> popupRef(popup);
    Log log;
    // The builder's wiring: close the popup, then let the popup's own component react.
    close.OnClick().AddPersistentListener(popup, [&, popupRef] {
        log.push_back("destroy popup");
        // Only marks the popup for destruction. It and its button live on until later in the
        // frame, so the listeners they own still count as alive during this click.
        Destroy(popupRef);
    });
    close.OnClick().AddPersistentListener(close, [&] { log.push_back("button still alive"); });
    close.OnClick().AddListener(popup, [&] { log.push_back("popup-owned listener"); });
    close.OnClick().AddListener(
        [&, popupRef] { log.push_back(std::string("after: popup ") + (popupRef ? "still there" : "gone")); });
    engine.Step();

    UiAction click = UiInput::Click(closeObject);
    engine.Step();
    EXPECT_TRUE(click.Succeeded()) << click.Error();
    EXPECT_EQ(log, (Log{"destroy popup", "button still alive", "popup-owned listener",
                        "after: popup still there"}));
    // By the end of the step the deferred destruction has been carried out.
    EXPECT_FALSE(popupRef);
    EXPECT_EQ(engine.UnhandledCount(), 0);
}
