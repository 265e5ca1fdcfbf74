#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
struct Host : Behaviour {
    std::vector<std::string>* log = nullptr;

    Routine Waits(double seconds) {
        log->push_back("first step");
        co_await WaitSeconds{seconds};
        log->push_back("after wait at frame " + std::to_string(Time::FrameCount()));
    }
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame{};
        }
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
    Routine StopsItself() {
        log->push_back("before");
        StopAllRoutines();
        co_await NextFrame{};
        log->push_back("never");
    }
};

struct RoutineTest : ::testing::Test {
    Testing::TestEngine engine;
    std::vector<std::string> log;
    Host& MakeHost() {
        auto& h = SceneObject::Create("host").AddComponent<Host>();
        h.log = &log;
        return h;
    }
};
} // namespace

TEST_F(RoutineTest, FirstStepRunsSynchronouslyAndWaitSecondsResumesOnTheFrameThatPassesIt) {
    auto& h = MakeHost();
    h.StartRoutine(h.Waits(0.5));
    EXPECT_EQ(log, (std::vector<std::string>{"first step"}));
    engine.Step(29);
    EXPECT_EQ(log.size(), 1u);
    engine.Step(1);
    EXPECT_EQ(log.back(), "after wait at frame 30");
}

TEST_F(RoutineTest, ZeroSecondWaitResumesNextFrameNeverInTheSameCall) {
    auto& h = MakeHost();
    h.StartRoutine(h.Waits(0));
    EXPECT_EQ(log.size(), 1u);
    engine.Step();
    EXPECT_EQ(log.back(), "after wait at frame 1");
}

TEST_F(RoutineTest, RoutineOfDestroyedOrDeactivatedObjectNeverRunsAgain) {
    int a = 0, b = 0;
    auto& h1 = MakeHost();
    auto& h2 = MakeHost();
    h1.StartRoutine(h1.Forever(&a));
    h2.StartRoutine(h2.Forever(&b));
    engine.Step(2);
    EXPECT_EQ(a, 3);
    Destroy(h1.GameObject());
    h2.GameObject().SetActive(false);
    engine.Step(3);
    EXPECT_EQ(a, 4); // ran in the frame of its destroy, then never
    EXPECT_EQ(b, 3);
    EXPECT_EQ(Scheduler::RoutineCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopItsRoutine) {
    int a = 0;
    auto& h = MakeHost();
    h.StartRoutine(h.Forever(&a));
    h.SetEnabled(false);
    engine.Step(2);
    EXPECT_EQ(a, 3);
}

TEST_F(RoutineTest, ErrorInARoutineEndsOnlyThatRoutine) {
    int a = 0;
    auto& h = MakeHost();
    h.StartRoutine(h.Throws());
    h.StartRoutine(h.Forever(&a));
    engine.Step(3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(engine.UnhandledCount(), 1);
    EXPECT_EQ(Scheduler::RoutineCount(), 1u);
}

TEST_F(RoutineTest, RoutineStoppingItselfIsSafe) {
    auto& h = MakeHost();
    h.StartRoutine(h.StopsItself());
    engine.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(Scheduler::RoutineCount(), 0u);
}

TEST_F(RoutineTest, ScheduledCallsFireInDueOrderAndDieWithTheirComponent) {
    auto& h = MakeHost();
    auto& dead = MakeHost();
    h.ScheduleCall("late", 0.2, [&] { log.push_back("late"); });
    h.ScheduleCall("early", 0.1, [&] { log.push_back("early"); });
    h.ScheduleCall("zero", 0, [&] { log.push_back("zero"); });
    dead.ScheduleCall("x", 0.1, [&] { log.push_back("dead"); });
    EXPECT_TRUE(log.empty()); // never synchronous
    EXPECT_TRUE(h.IsCallScheduled("late"));
    Destroy(dead.GameObject());
    h.GameObject().SetActive(false); // fires even when inactive
    engine.Advance(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "early", "late"}));
    EXPECT_FALSE(h.IsCallScheduled("late"));
}

TEST_F(RoutineTest, CancelScheduledCallCancelsEveryCallOfThatName) {
    auto& h = MakeHost();
    h.ScheduleCall("StartWithBot", 0.1, [&] { log.push_back("a"); });
    h.ScheduleCall("StartWithBot", 0.2, [&] { log.push_back("b"); });
    h.ScheduleCall("Other", 0.1, [&] { log.push_back("other"); });
    h.CancelScheduledCall("StartWithBot");
    engine.Advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));
}

TEST_F(RoutineTest, WaitForTaskResumesOnAnyEndState) {
    struct Waiter : Behaviour {
        std::vector<std::string>* log;
        Routine Run(Task<int> t) {
            co_await WaitForTask(t);
            log->push_back(t.IsFaulted() ? "faulted" : "ok");
        }
    };
    auto& w = SceneObject::Create("w").AddComponent<Waiter>();
    w.log = &log;
    TaskCompletionSource<int> tcs;
    w.StartRoutine(w.Run(tcs.GetTask()));
    engine.Step(2);
    EXPECT_TRUE(log.empty());
    tcs.SetException(std::make_exception_ptr(std::runtime_error("x")));
    engine.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"faulted"}));
}
