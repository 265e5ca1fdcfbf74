/*
 * Checks what an event does when a handler changes the handler list, throws, loses its owner or
 * raises the event again.
 */
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Event, HandlersAddedOrRemovedDuringARaiseFollowTheSnapshot) {
    Testing::TestEngine engine;
    Event<int> ev;
    std::vector<std::string> log;
    // Declared first and captured by reference, because the handler that removes it is added
    // before the subscription exists.
    Subscription second;
    ev.Add([&](int v) {
        log.push_back("first " + std::to_string(v));
        ev.Add([&](int w) { log.push_back("late " + std::to_string(w)); });
        ev.Remove(second);
    });
    second = ev.Add([&](int v) { log.push_back("second " + std::to_string(v)); });
    ev.Raise(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first 1", "second 1"})); // removed handler still runs; added waits
    log.clear();
    // The first handler adds another late one in this raise too, but that one waits again, so
    // "late 2" appears once.
    ev.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST(Event, ThrowingHandlerDoesNotStopTheNextAndDeadOwnersAreSkipped) {
    Testing::TestEngine engine;
    Event<> ev;
    int ran = 0;
    auto& owner = SceneObject::Create("owner");
    ev.Add([] { throw std::runtime_error("bad handler"); });
    ev.Add(owner, [&] { ++ran; });
    ev.Add([&] { ++ran; });
    ev.Raise();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(engine.UnhandledCount(), 1);
    Destroy(owner);
    // Destroy takes effect at the end of a frame. After this step only the handler without an
    // owner still counts, taking ran from 2 to 3.
    engine.Step();
    ev.Raise();
    EXPECT_EQ(ran, 3);
}

TEST(Event, NestedRaiseIsWellDefined) {
    Testing::TestEngine engine;
    Event<int> ev;
    std::vector<int> seen;
    ev.Add([&](int depth) {
        seen.push_back(depth);
        if (depth < 3) ev.Raise(depth + 1);
    });
    ev.Raise(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}
