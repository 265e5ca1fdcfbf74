// The frame loop on the real clock: it sleeps while the engine has nothing to do, and wakes for what
// arrives. Counts frames, never times them.
#include "app/FrameStepper.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/EngineLoop.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/net/BeastHttpTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

using namespace Engine;

namespace {

constexpr int64_t kMs = 1000000;

struct Animated : Behaviour {
    bool animating = true;
    void Update() override {}
    bool WantsFrames() const override { return animating; }
};

// Waits for `done` (set by a job on the main thread's queue) for at most 10 s.
struct AwaitsCompletion : Behaviour {
    bool done = false;
    bool resumed = false;
    bool postInUpdate = false;
    void Start() override { StartRoutine(Wait()); }
    void Update() override {
        if (!postInUpdate) return;
        postInUpdate = false;
        MainThread::Post([this] { done = true; }); // runs in this frame's drain, after the routines
    }
    Routine Wait() {
        WaitForCompletion completion{[this] { return done; }, 10.0};
        co_await std::move(completion);
        resumed = true;
    }
};

Task<> SetAfter(int64_t ms, bool* flag) {
    co_await Tasks::Delay(ms);
    *flag = true;
}

struct FrameStepperTest : ::testing::Test {
    FrameStepperTest() {
        EngineLoop::Initialize(std::make_shared<RealClock>(), 7);
        // the network's waiter, as the app has it
        Net::BeastHttpTransport transport;
    }
    ~FrameStepperTest() override { EngineLoop::Shutdown(); }

    // Steps until the clock passes `forMs`, asking each step to return by then; the frames that ran.
    int64_t FramesOver(App::FrameStepper& stepper, int64_t forMs, bool paced = false) {
        const int64_t until = Clock::MonotonicNs() + forMs * kMs;
        const int64_t before = Time::FrameCount();
        while (Clock::MonotonicNs() < until) {
            stepper.WakeBy(until);
            stepper.Step(paced);
        }
        return Time::FrameCount() - before;
    }
};

} // namespace

TEST_F(FrameStepperTest, WithNothingToDoTheLoopSleepsAfterAFewFramesAndWakesWhenAsked) {
    App::FrameStepper stepper(std::nullopt);
    // 300 ms are 18 frames at 60 a second; idle, a few frames go by, then one sleep
    EXPECT_LE(FramesOver(stepper, 300), 4);
    EXPECT_LE(FramesOver(stepper, 300), 2);
}

TEST_F(FrameStepperTest, FrameWorkKeepsTheFramesComingAndItsEndLetsTheLoopSleep) {
    auto& animated = SceneObject::Create("animated").AddComponent<Animated>();
    App::FrameStepper stepper(std::nullopt);
    EXPECT_GE(FramesOver(stepper, 300), 9);
    animated.animating = false;
    FramesOver(stepper, 100);
    EXPECT_LE(FramesOver(stepper, 300), 2);
}

TEST_F(FrameStepperTest, ADueTimerAndAJobPostedFromAnotherThreadWakeTheSleepingLoop) {
    App::FrameStepper stepper(std::nullopt);
    FramesOver(stepper, 100);
    bool fired = false;
    Task<> delay = SetAfter(50, &fired);
    const int64_t start = Clock::MonotonicNs();
    while (!fired) {
        stepper.WakeBy(start + 10000 * kMs);
        ASSERT_TRUE(stepper.Step());
    }
    EXPECT_LT(Clock::MonotonicNs() - start, 5000 * kMs); // woken by the timer, not by the 10 s limit

    bool ran = false;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        MainThread::Post([&] { ran = true; });
    });
    const int64_t posted = Clock::MonotonicNs();
    while (!ran) {
        stepper.WakeBy(posted + 10000 * kMs);
        ASSERT_TRUE(stepper.Step());
    }
    poster.join();
    EXPECT_LT(Clock::MonotonicNs() - posted, 5000 * kMs);
}

TEST_F(FrameStepperTest, ARoutineWaitingForACompletionSleepsUntilItComes) {
    struct Case {
        const char* label;
        bool fromAnotherThread; // else posted by an Update, so it completes inside that frame
    };
    for (const Case c : {Case{"posted from another thread", true}, Case{"completed inside a frame", false}}) {
        SCOPED_TRACE(c.label);
        auto& waiting = SceneObject::Create("waiting").AddComponent<AwaitsCompletion>();
        App::FrameStepper stepper(std::nullopt);
        EXPECT_LE(FramesOver(stepper, 300), 4) << "the wait is not frame work";
        ASSERT_FALSE(waiting.resumed);
        std::thread poster;
        if (c.fromAnotherThread)
            poster = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                MainThread::Post([&] { waiting.done = true; });
            });
        else
            waiting.postInUpdate = true;
        const int64_t start = Clock::MonotonicNs();
        // an Update runs only in a frame: one comes by the WakeBy time
        stepper.WakeBy(start + 20 * kMs);
        while (!waiting.resumed && Clock::MonotonicNs() - start < 5000 * kMs) {
            stepper.WakeBy(start + 10000 * kMs);
            ASSERT_TRUE(stepper.Step());
        }
        if (poster.joinable()) poster.join();
        EXPECT_TRUE(waiting.resumed);
        EXPECT_LT(Clock::MonotonicNs() - start, 5000 * kMs)
            << "resumed by the completion, not the time limit";
        Destroy(waiting.GameObject());
        World::DestructionPoint();
    }
}

TEST_F(FrameStepperTest, AWatchedInputEndsTheSleepOfAStepBetweenCommands) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    App::FrameStepper stepper(std::nullopt);
    stepper.WatchInput(fds[0]);
    FramesOver(stepper, 100, true);
    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(write(fds[1], "show\n", 5), 5);
    });
    const int64_t start = Clock::MonotonicNs();
    stepper.WakeBy(start + 10000 * kMs);
    ASSERT_TRUE(stepper.Step(true));
    EXPECT_LT(Clock::MonotonicNs() - start, 5000 * kMs);
    EXPECT_FALSE(MainThread::InputArrived()); // the step took it: the presenter reads the line next
    typist.join();
    close(fds[0]);
    close(fds[1]);
}

TEST_F(FrameStepperTest, TheWindowsEventsWakeEveryStepAndStayApartFromTheTerminalsInput) {
    int input[2], events[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(events), 0);
    App::FrameStepper stepper(std::nullopt);
    stepper.WatchInput(input[0]);
    stepper.WatchEvents(events[0]);
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "a step between commands" : "a step of a script");
        FramesOver(stepper, 100, paced);
        std::thread display([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            char c = 'e';
            ASSERT_EQ(write(events[1], &c, 1), 1);
        });
        const int64_t start = Clock::MonotonicNs();
        stepper.WakeBy(start + 10000 * kMs);
        ASSERT_TRUE(stepper.Step(paced));
        EXPECT_LT(Clock::MonotonicNs() - start, 5000 * kMs);
        EXPECT_FALSE(MainThread::InputArrived(input[0])); // the terminal has no line to read
        EXPECT_FALSE(MainThread::InputArrived());
        display.join();
        char c;
        ASSERT_EQ(read(events[0], &c, 1), 1); // the window takes its events
    }
    // once the window is gone its descriptor is not watched, and a new file under its number is not it
    stepper.WatchEvents(-1);
    char c = 'e';
    ASSERT_EQ(write(events[1], &c, 1), 1);
    FramesOver(stepper, 50);
    EXPECT_FALSE(MainThread::InputArrived(events[0]));
    for (int fd : {input[0], input[1], events[0], events[1]})
        close(fd);
}
