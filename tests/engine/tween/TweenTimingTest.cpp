/*
 * Steps a test engine one frame at a time and pins down in which frame a tween starts, updates and
 * completes, and what the target holds at that point. The tests create tweens between steps,
 * advance with Step, then read the alpha, the handle's state or the log of callbacks. The expected
 * numbers rest on frames of 1/60 s and on a first pass that only takes the start value, so a tween
 * of 0.5 s needs 30 frames and ends in pass 31. Cases in a table share one engine, so they count
 * frames from their own start.
 */
#include "TweenTestParts.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/testing/TestEngine.h"
#include "engine/tween/Tweening.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Tweening;
using TweenTestParts::AlphaPart;

namespace {

// The engine is declared before the group because members are initialised in order, and the
// group's initialiser already creates a scene object. Each test gets a new fixture, which is why
// expectations such as "update@1" can name absolute frames.
struct TweenTimingTest : ::testing::Test {
    Testing::TestEngine engine;
    AlphaPart& group = SceneObject::Create("group").AddComponent<AlphaPart>();
    std::vector<std::string> log;

    // Linear, so that the values read off the frames are plain fractions.
    Tween FadeGroup(float to, float duration) { return Fade(group, to, duration).SetEase(Ease::Linear); }
    // The frame number is read when the callback runs, not when it is made: a note "update" called
    // in frame 1 logs "update@1". The callback holds this, so it must not run after the fixture is
    // gone.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(Time::FrameCount())); };
    }
};

} // namespace

TEST_F(TweenTimingTest, TweenEndsOnOneDefinedFrameWithTheExactEndValue) {
    // The first pass (the tween's first frame) takes the start value; each later pass adds a frame.
    struct Case {
        float duration;
        int lastFrame;
    };
    // The last frame is the duration in frames plus one for the first pass: 0.25 s is 15 frames
    // and ends in 16, 0.1 s is 6 frames and ends in 7.
    const Case cases[] = {{0.5f, 31}, {0.25f, 16}, {1.0f, 61}, {0.1f, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        group.alpha = 0;
        // The first pass falls in the next frame, so that frame counts as 1 whatever earlier cases
        // have used up.
        const int64_t first = Time::FrameCount() + 1;
        int completedAt = -1;
        Tween t = FadeGroup(0.7f, c.duration).OnComplete([&] {
            completedAt = static_cast<int>(Time::FrameCount() - first + 1);
        });
        // Stops one frame short of the end, so that both a tween that ends early and one that ends
        // late are caught.
        engine.Step(c.lastFrame - 1);
        EXPECT_FALSE(t.IsComplete());
        EXPECT_LT(group.alpha, 0.7f);
        engine.Step();
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(completedAt, c.lastFrame);
        // An exact comparison on purpose: the end value has to be applied as given, not as the
        // rounded result of an interpolation.
        EXPECT_EQ(group.alpha, 0.7f);
    }
}

TEST_F(TweenTimingTest, CreatingCallAppliesNothingAndCallsNothingBack) {
    group.alpha = 0.3f;
    Tween jump = Fade(group, 1, 0).OnUpdate(Note("update")).OnComplete(Note("complete"));
    // This tween shares its first pass with the jump, and its note comes last in the log because
    // it was created second.
    Tween slow = FadeGroup(0, 1).OnUpdate(Note("slow"));
    EXPECT_EQ(group.alpha, 0.3f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(jump.IsActive());
    EXPECT_FALSE(jump.IsComplete());
    engine.Step();
    // The zero-duration tween sets its end, then OnUpdate, then OnComplete, in its first pass.
    EXPECT_EQ(log, (std::vector<std::string>{"update@1", "complete@1", "slow@1"}));
    EXPECT_TRUE(jump.IsComplete());
    EXPECT_FALSE(jump.IsActive());
}

TEST_F(TweenTimingTest, FirstPassTakesTheStartValueAndAppliesIt) {
    group.alpha = 0.2f;
    std::vector<float> seen;
    FadeGroup(1, 1).OnUpdate([&] { seen.push_back(group.alpha); });
    engine.Step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 0.2f);
    // Thirty frames are half of the one second, so alpha is 0.2 + 0.5 * 0.8 = 0.6.
    engine.Step(30);
    EXPECT_NEAR(group.alpha, 0.6f, 1e-5);
}

TEST_F(TweenTimingTest, TweenMadeBeforeThePhaseRunsThatFrameAndOneMadeInATweenCallbackTheNext) {
    struct Maker : Behaviour {
        AlphaPart* target = nullptr;
        std::vector<std::string>* log = nullptr;
        // Limits Update to one tween; without it every frame would make another and add further
        // log entries.
        bool made = false;
        void Update() override {
            if (made) return;
            made = true;
            Fade(*target, 0.5f, 0).OnComplete([this] {
                log->push_back("from Update@" + std::to_string(Time::FrameCount()));
            });
        }
    };
    auto& maker = SceneObject::Create("maker").AddComponent<Maker>();
    maker.target = &group;
    maker.log = &log;
    engine.Step(); // Update makes it, the tween phase of the same frame completes it
    // Made between frames, this one runs in frame 2. Its callback creates the next tween while the
    // tween phase is already under way, so that one has to wait for frame 3.
    Fade(group, 0, 0).OnComplete([this] {
        log.push_back("first@" + std::to_string(Time::FrameCount()));
        Fade(group, 1, 0).OnComplete(Note("chained"));
    });
    engine.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"from Update@1", "first@2", "chained@3"}));
}

TEST_F(TweenTimingTest, TweensStepInCreationOrderAndTheLaterOfOnePropertyWins) {
    Tween a = FadeGroup(0, 0.5f).OnUpdate(Note("a"));
    Tween b = FadeGroup(1, 0.5f).OnUpdate(Note("b"));
    // This tween is given no setter, so it only shows its place in the order and leaves alpha to
    // the other two.
    Tween c = Float(group, 0, 1, 0.5f).OnUpdate(Note("c"));
    engine.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "c@1", "a@2", "b@2", "c@2"}));
    // Together with the two steps above this makes 31 passes, the end of 0.5 s. In that pass the
    // first tween writes 0 and the second then writes 1, which is the value that stays.
    engine.Step(29);
    EXPECT_TRUE(a.IsComplete());
    EXPECT_TRUE(b.IsComplete());
    EXPECT_EQ(group.alpha, 1.0f);
}

TEST_F(TweenTimingTest, ZeroDurationJumpThenTweenStartsFromTheJumpedValue) {
    struct Case {
        float before;
        float jumpTo;
        float tweenTo;
    };
    const Case cases[] = {{0.8f, 0, 1}, {0.1f, 1, 0}, {0.5f, 0.25f, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        group.alpha = c.before;
        // Both tweens have their first pass in the same frame. The jump was created first, so it
        // writes its end before the other reads its start. In the third case alpha goes from 0.5
        // to 0.25 and is 0.5 halfway to 0.75; a start from the old value would give 0.625 there.
        Fade(group, c.jumpTo, 0);
        Tween t = FadeGroup(c.tweenTo, 0.5f);
        engine.Step();
        EXPECT_EQ(group.alpha, c.jumpTo);
        engine.Step(15);
        EXPECT_NEAR(group.alpha, (c.jumpTo + c.tweenTo) / 2, 1e-5);
        engine.Step(15);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(group.alpha, c.tweenTo);
    }
}

TEST_F(TweenTimingTest, KillLeavesTheValueAndNeverCompletes) {
    group.alpha = 0;
    bool completed = false;
    Tween t = FadeGroup(1, 0.5f).OnComplete([&] { completed = true; });
    engine.Step(10);
    const float reached = group.alpha;
    EXPECT_GT(reached, 0);
    t.Kill();
    EXPECT_EQ(group.alpha, reached);
    // Long enough to pass frame 31, where the tween would have completed had it not been killed.
    engine.Step(40);
    EXPECT_EQ(group.alpha, reached);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FALSE(t.IsComplete());
    t.Kill(); // again: nothing
    // Play resumes a paused tween but must not revive a killed one.
    t.Play();
    engine.Step();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(TweenTimingTest, KillBeforeTheFirstPassAppliesNothing) {
    group.alpha = 0.4f;
    // With no duration, a single pass would be enough to write 0 and log both notes, so an
    // untouched alpha shows that no pass took place.
    Tween t = Fade(group, 0, 0).OnUpdate(Note("update")).OnComplete(Note("complete"));
    t.Kill();
    engine.Step(3);
    EXPECT_EQ(group.alpha, 0.4f);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTimingTest, KillInsideOnUpdateIsSafeAndTheHandleStaysQueryable) {
    struct Case {
        // Counts OnUpdate calls from 1, the first pass included.
        int killOnUpdate;
        float duration;
    };
    // The last case kills in the update of the final pass: the end is set, OnComplete still never runs.
    const Case cases[] = {{1, 0.5f}, {5, 0.5f}, {31, 0.5f}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killOnUpdate);
        group.alpha = 0;
        int updates = 0;
        bool completed = false;
        float atKill = -1;
        // Declared before the chain that fills it, because the callback refers to this variable
        // and reads it only when it runs.
        Tween t;
        t = FadeGroup(1, c.duration)
                .OnUpdate([&] {
                    if (++updates == c.killOnUpdate) {
                        // The value of the pass is already applied when OnUpdate runs, so this is
                        // what alpha must still be after the kill.
                        atKill = group.alpha;
                        t.Kill();
                        EXPECT_FALSE(t.IsActive());
                    }
                })
                .OnComplete([&] { completed = true; });
        engine.Step(40);
        EXPECT_EQ(updates, c.killOnUpdate);
        EXPECT_FALSE(completed);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(t.IsComplete());
        EXPECT_EQ(group.alpha, atKill);
        t = Tween(); // drop the handle the callbacks refer to before they go out of scope
    }
}

TEST_F(TweenTimingTest, KillingALaterTweenInACallbackStopsItInTheSamePass) {
    group.alpha = 0.5f;
    // Starts as an empty handle so that the first tween can capture it; it is filled before any
    // pass runs. The first tween completes ahead of it in the same pass and kills it before its
    // turn, so alpha stays at 0 instead of jumping to 1.
    Tween later;
    Fade(group, 0, 0).OnComplete([&] { later.Kill(); });
    later = Fade(group, 1, 0).OnUpdate(Note("later"));
    engine.Step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(group.alpha, 0);
}

TEST_F(TweenTimingTest, KillInsideOnCompleteKeepsItComplete) {
    Tween t;
    // Completion is already recorded when OnComplete runs, so this kill leaves IsComplete true,
    // whereas a kill in OnUpdate, even in the final pass, leaves it false.
    t = Fade(group, 0, 0.1f).OnComplete([&] { t.Kill(); });
    engine.Step(10);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());
    t = Tween();
}

TEST_F(TweenTimingTest, DelayComesBeforeTheFirstPassWhichTakesTheStartValueThen) {
    struct Case {
        float delay;
        int firstPass;
        int lastPass;
    };
    // The first pass is the delay in frames plus one and the last comes 30 frames later: 0.25 s is
    // 15 frames, giving 16 and 46.
    const Case cases[] = {{0, 1, 31}, {0.5f, 31, 61}, {0.25f, 16, 46}, {1.0f, 61, 91}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        group.alpha = 0;
        const int64_t first = Time::FrameCount() + 1;
        std::vector<int> updates;
        Tween t = FadeGroup(1, 0.5f).SetDelay(c.delay).OnUpdate(
            [&] { updates.push_back(static_cast<int>(Time::FrameCount() - first + 1)); });
        engine.Step(c.firstPass - 1);
        EXPECT_TRUE(updates.empty());
        // A tween that is waiting out its delay already counts as playing.
        EXPECT_TRUE(t.IsPlaying());
        group.alpha = 0.5f; // changed during the delay: the tween starts from here
        engine.Step();
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0], c.firstPass);
        EXPECT_EQ(group.alpha, 0.5f);
        engine.Step(c.lastPass - c.firstPass);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(updates.back(), c.lastPass);
        EXPECT_EQ(group.alpha, 1.0f);
    }
}

TEST_F(TweenTimingTest, DelayedCallFiresOnceAfterItsDelay) {
    struct Case {
        float seconds;
        int frame;
    };
    const Case cases[] = {{0, 1}, {0.5f, 31}, {0.1f, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        log.clear();
        const int64_t first = Time::FrameCount() + 1;
        Tween t = DelayedCall(group, c.seconds,
                              [&] { log.push_back(std::to_string(Time::FrameCount() - first + 1)); });
        EXPECT_TRUE(log.empty());
        // The ten extra frames would show a second call as a second log entry.
        engine.Step(c.frame + 10);
        EXPECT_EQ(log, (std::vector<std::string>{std::to_string(c.frame)}));
        EXPECT_TRUE(t.IsComplete());
    }
}

TEST_F(TweenTimingTest, SetFromReplacesTheTargetsValueAsTheStart) {
    group.alpha = 0.9f;
    // Halfway, a start from 0 gives the 0.5 expected below; a start from the target's own 0.9
    // would give 0.95.
    Tween t = FadeGroup(1, 0.5f).SetFrom(0.0f);
    EXPECT_EQ(group.alpha, 0.9f); // nothing yet
    engine.Step();
    EXPECT_EQ(group.alpha, 0.0f);
    engine.Step(15);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-5);
    engine.Step(15);
    EXPECT_EQ(group.alpha, 1.0f);
}

TEST_F(TweenTimingTest, SetFromOfTheWrongKindIsRefused) {
    Tween t = FadeGroup(1, 0.5f);
    EXPECT_THROW(t.SetFrom(Vector3{1, 2, 3}), std::invalid_argument);
    // A delayed call refuses even a float, the kind that a fade accepts.
    EXPECT_THROW(DelayedCall(group, 1, [] {}).SetFrom(1.0f), std::invalid_argument);
}

TEST_F(TweenTimingTest, PauseFreezesElapsedTimeAndPlayResumes) {
    group.alpha = 0;
    Tween t = FadeGroup(1, 0.5f);
    engine.Step(10); // first pass plus 9 frames
    const float reached = group.alpha;
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    engine.Step(50);
    EXPECT_EQ(group.alpha, reached);
    EXPECT_FALSE(t.IsComplete());
    t.Play();
    EXPECT_TRUE(t.IsPlaying());
    // Nine of the 30 frames had elapsed before the pause, so 21 are left: twenty fall one short
    // and the next completes.
    engine.Step(20);
    EXPECT_FALSE(t.IsComplete());
    engine.Step();
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(group.alpha, 1.0f);
}

TEST_F(TweenTimingTest, PauseAlsoHoldsTheDelay) {
    bool fired = false;
    Tween t = DelayedCall(group, 0.1f, [&] { fired = true; });
    t.Pause();
    engine.Step(30);
    EXPECT_FALSE(fired);
    t.Play();
    // The pause came before any frame, so the whole delay is still to run: 0.1 s fires in the
    // seventh pass after Play.
    engine.Step(6);
    EXPECT_FALSE(fired);
    engine.Step();
    EXPECT_TRUE(fired);
}

TEST_F(TweenTimingTest, TimeScaleDrivesTweensUnlessTheyIgnoreIt) {
    struct Case {
        double scale;
        bool ignore;
        int lastFrame; // -1: never within the steps
    };
    // The scale changes how much time a frame adds: at 0.5 the 30 frames become 60 and the end is
    // pass 61, at 2 they become 15 and the end is 16. At 0 no time adds up, unless the tween
    // ignores the scale.
    const Case cases[] = {{1, false, 31},  {0.5, false, 61}, {2, false, 16}, {0, false, -1},
                          {0.5, true, 31}, {0, true, 31},    {2, true, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + (c.ignore ? " ignoring" : ""));
        Time::SetTimeScale(c.scale);
        const int64_t first = Time::FrameCount() + 1;
        int completedAt = -1;
        Tween t = FadeGroup(0.5f, 0.5f).SetIgnoreTimeScale(c.ignore).OnComplete([&] {
            completedAt = static_cast<int>(Time::FrameCount() - first + 1);
        });
        engine.Step(100);
        EXPECT_EQ(completedAt, c.lastFrame);
        // At scale 0 the tween is still active here, and its callback refers to locals of this
        // iteration.
        t.Kill();
    }
    Time::SetTimeScale(1);
}

TEST_F(TweenTimingTest, AnErrorInACallbackEndsOnlyThatCallback) {
    group.alpha = 0;
    int updates = 0;
    bool completed = false;
    Tween failing = FadeGroup(1, 0.1f).OnUpdate([&] {
        ++updates;
        throw std::runtime_error("update failed");
    });
    failing.OnComplete([&] {
        completed = true;
        throw std::runtime_error("complete failed");
    });
    bool otherCompleted = false;
    Float(group, 0, 1, 0.1f).OnComplete([&] { otherCompleted = true; });
    engine.Step(10);
    EXPECT_EQ(updates, 7); // first pass plus six
    EXPECT_TRUE(completed);
    EXPECT_TRUE(failing.IsComplete());
    EXPECT_TRUE(otherCompleted);
    EXPECT_EQ(group.alpha, 1.0f);
    // Seven failed updates and one failed OnComplete, each reported separately.
    EXPECT_EQ(engine.UnhandledCount(), 8);
}

TEST_F(TweenTimingTest, AFailingSetterEndsItsTween) {
    int calls = 0;
    bool completed = false;
    Tween t = To(
                  group, [] { return 0.0f; },
                  [&](float) {
                      // Unlike an error in OnUpdate, one in the setter ends the tween: no fourth
                      // call follows, OnComplete is skipped and a single error is reported.
                      if (++calls == 3) throw std::runtime_error("setter failed");
                  },
                  1.0f, 0.5f)
                  .OnComplete([&] { completed = true; });
    engine.Step(40);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(engine.UnhandledCount(), 1);
}

TEST_F(TweenTimingTest, EmptyHandleIgnoresEveryCall) {
    Tween t;
    EXPECT_FALSE(t);
    t.SetEase(Ease::InBack).SetDelay(1).SetFrom(1.0f).OnUpdate([] {}).OnComplete([] {}).SetIgnoreTimeScale();
    t.Pause();
    t.Play();
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FALSE(t.IsComplete());
}

TEST_F(TweenTimingTest, RestartClearsEveryTween) {
    int updates = 0;
    // Five seconds are far from over after two steps, so only the restart can have ended this
    // tween.
    Tween t = Float(group, 0, 1, 5, [&](float) { ++updates; });
    engine.Step(2);
    EXPECT_EQ(ActiveCount(), 1u);
    engine.Restart();
    EXPECT_EQ(ActiveCount(), 0u);
    EXPECT_FALSE(t.IsActive());
    engine.Step(2);
    EXPECT_EQ(updates, 2);
}

TEST_F(TweenTimingTest, AHandleCapturedByItsOwnCallbackDoesNotLeak) {
    Tween t = Float(group, 0, 1, 0.1f);
    // The tween holds the callback and the callback holds a handle to the tween. Both ways out of
    // such a cycle are covered: this one completes within the ten steps, the ten-second one below
    // is killed.
    t.OnUpdate([t] { (void)t.IsActive(); });
    Tween u = Float(group, 0, 1, 10);
    u.OnUpdate([u] {});
    engine.Step(10);
    u.Kill();
    engine.Step();
    // Under the leak checker: finished tweens drop their callbacks, so the cycles are gone.
    EXPECT_EQ(ActiveCount(), 0u);
}
