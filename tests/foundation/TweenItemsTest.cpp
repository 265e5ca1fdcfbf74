/*
 * Checks the coin fly-in, in which hidden icons appear one after another, burst outwards, fly to a
 * destination and vanish with a sound. FlyIn builds the screen, the icons and the sounds and then
 * steps once, so a test begins with the component started. Tests start a run with PlayTween and
 * let simulated time pass, mostly through Watch, which notes when each icon appears and
 * disappears. The expected times follow from a start every 0.2 s and a flight of 0.7 s, within a
 * few frames.
 */
#include "foundation/TweenItems.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/testing/TestEngine.h"

#include "TestSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::TestEngine;

namespace {

constexpr double FRAME = 1.0 / 60;
// Frame steps round every wait and tween up to a whole frame.
constexpr double SLACK = 3 * FRAME;

// A coin fly-in of `count` icons whose destination sits at the top-right corner of the screen, plus a log
// of when each icon appeared and disappeared.
struct FlyIn {
    // Held by reference, so the TestEngine must be created before the FlyIn and outlive it.
    TestEngine& engine;
    TweenItems* tween = nullptr;
    std::vector<Ref<RectTransform>> icons;
    Ref<RectTransform> counter;
    // Empty until the event is seen, which tells "never shown" from "shown at time 0".
    std::vector<std::optional<double>> shownAt, hiddenAt;
    std::vector<double> actions;

    // The icons and settings are filled in before the closing Step, in which the component starts
    // and hides its icons. With a count of 0 the item list stays empty.
    FlyIn(TestEngine& e, int count) : engine(e) {
        TestSounds::AddAudioManager();
        auto& screen = SceneObject::CreateUi("Screen");
        auto* full = screen.GetComponent<RectTransform>(); // stretched over the whole screen
        full->SetAnchorMin({0, 0});
        full->SetAnchorMax({1, 1});
        full->SetSizeDelta({0, 0});
        auto& counterObject = SceneObject::CreateUi("CoinCounter", &screen);
        counter = counterObject.GetComponent<RectTransform>();
        counter->SetAnchorMin({1, 1});
        counter->SetAnchorMax({1, 1});
        counter->SetAnchoredPosition({-100, -60});
        tween = &SceneObject::CreateUi("CoinFlyIn", &screen).AddComponent<TweenItems>();
        for (int i = 0; i < count; ++i) {
            auto& icon = SceneObject::CreateUi("Coin" + std::to_string(i), &tween->GameObject());
            icons.emplace_back(icon.GetComponent<RectTransform>());
            tween->items.push_back(icons.back());
        }
        tween->randomationRadius = 80;
        tween->destination = counter;
        // The volume scale of 0.7 is the middle of the range from 0.5 to 0.9 that the first test
        // accepts for an arrival.
        tween->sfxOnEnd = {TestSounds::Clip("coin"), 0.7f};
        shownAt.resize(count);
        hiddenAt.resize(count);
        engine.Step();
    }

    // The returned function captures this FlyIn, so the object must still exist when the action
    // runs.
    std::function<void()> Action() {
        return [this] { actions.push_back(Time::UnscaledTime()); };
    }
    // Steps `seconds`, noting the first time each icon is seen shown and then hidden again.
    void Watch(double seconds) {
        // The condition never holds, so RunUntil uses up the whole time and returns false.
        // Repeated calls carry on from the earlier marks.
        ASSERT_FALSE(engine.RunUntil(
            [this] {
                for (size_t i = 0; i < icons.size(); ++i) {
                    const bool shown = icons[i]->GameObject().IsActiveSelf();
                    if (shown && !shownAt[i]) shownAt[i] = Time::UnscaledTime();
                    // An icon counts as hidden only after it was seen shown; otherwise the hidden
                    // state before the run would be recorded as its arrival.
                    if (!shown && shownAt[i] && !hiddenAt[i]) hiddenAt[i] = Time::UnscaledTime();
                }
                return false;
            },
            seconds));
    }
    bool AnyShown() const {
        for (auto& icon : icons)
            if (icon->GameObject().IsActiveSelf()) return true;
        return false;
    }
};

} // namespace

// Icons 0, 1 and 2 appear at 0, 0.2 and 0.4 s and arrive at 0.7, 0.9 and 1.1 s.
TEST(TweenItems, IconsStartOneAfterAnotherAndTheActionRunsOnceAtTheFirstArrival) {
    TestEngine engine;
    FlyIn fly(engine, 3);
    EXPECT_FALSE(fly.AnyShown()); // hidden when the component starts
    Audio::AudioMonitor::Clear();
    const double start = Time::UnscaledTime();
    fly.tween->PlayTween(0, fly.Action());
    EXPECT_TRUE(fly.actions.empty()); // returns at once
    // At 0.5 s all three icons are under way but none has arrived, so the action must still be
    // waiting.
    fly.Watch(0.5);
    EXPECT_TRUE(fly.actions.empty()); // not when the run starts
    fly.Watch(1.5);

    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("icon " + std::to_string(k));
        ASSERT_TRUE(fly.shownAt[k] && fly.hiddenAt[k]);
        EXPECT_NEAR(*fly.shownAt[k] - start, 0.2 * k, SLACK);
        EXPECT_NEAR(*fly.hiddenAt[k] - start, 0.7 + 0.2 * k, SLACK);
    }
    ASSERT_EQ(fly.actions.size(), 1u);
    // Tied to the recorded arrival of the first icon, not to the nominal 0.7 s, so one frame of
    // tolerance is enough.
    EXPECT_NEAR(fly.actions[0], *fly.hiddenAt[0], FRAME);

    auto sounds = Audio::AudioMonitor::Played();
    ASSERT_EQ(sounds.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("arrival " + std::to_string(k));
        EXPECT_EQ(sounds[k].Clip, "coin");
        EXPECT_GE(sounds[k].Scale, 0.5f - 1e-6f);
        EXPECT_LE(sounds[k].Scale, 0.9f + 1e-6f);
        EXPECT_NEAR(sounds[k].Time - start, 0.7 + 0.2 * k, SLACK);
    }
}

TEST(TweenItems, EveryIconEndsHiddenOnTheDestinationsLocalPosition) {
    TestEngine engine;
    FlyIn fly(engine, 4);
    fly.tween->PlayTween(0);
    // while it bursts, the first icon stays in the square around the origin
    for (double t = 0; t < 0.2; t += FRAME) {
        fly.engine.Step();
        const Vector2 p = fly.icons[0]->AnchoredPosition();
        EXPECT_LE(std::fabs(p.x), 80.0f);
        EXPECT_LE(std::fabs(p.y), 80.0f);
    }
    // The icon has left the origin, so the bounds above were not met just by standing still.
    EXPECT_NE(fly.icons[0]->AnchoredPosition(), (Vector2{0, 0}));
    fly.Watch(2);
    // the counter is anchored at the top-right corner of the 1080 x 1920 screen
    const Vector2 target = fly.counter->LocalXY();
    // Local positions are measured from the centre of the screen, so the corner is (540, 960) and
    // the offset of (-100, -60) gives (440, 900).
    EXPECT_EQ(target, (Vector2{540 - 100, 960 - 60}));
    for (auto& icon : fly.icons) {
        EXPECT_FALSE(icon->GameObject().IsActiveSelf());
        EXPECT_EQ(icon->AnchoredPosition(), target);
    }
}

TEST(TweenItems, ADelayedRunShowsNothingUntilItsDelayHasPassed) {
    TestEngine engine;
    FlyIn fly(engine, 3);
    const double start = Time::UnscaledTime();
    fly.tween->PlayTween(2);
    // Stops 0.05 s short of the delay, close enough to catch an icon that appears early.
    fly.Watch(1.95);
    EXPECT_FALSE(fly.shownAt[0]);
    EXPECT_TRUE(TestSounds::PlayedClips().empty());
    fly.Watch(1);
    ASSERT_TRUE(fly.shownAt[0]);
    EXPECT_NEAR(*fly.shownAt[0] - start, 2, SLACK);
    // Brings the total to 3.95 s, past the last of the arrivals at about 2.7, 2.9 and 3.1 s.
    fly.Watch(1);
    EXPECT_EQ(TestSounds::PlayedClips(), (std::vector<std::string>{"coin", "coin", "coin"}));
    EXPECT_TRUE(fly.actions.empty());
}

// The action hangs on the first arrival, so a run with no icons has nothing to trigger it. The 3 s
// go well beyond the delay and a full flight.
TEST(TweenItems, ARunWithoutIconsNeverRunsItsAction) {
    TestEngine engine;
    FlyIn fly(engine, 0);
    fly.tween->PlayTween(0.5f, fly.Action());
    fly.Watch(3);
    EXPECT_TRUE(fly.actions.empty());
    EXPECT_TRUE(TestSounds::PlayedClips().empty());
}

TEST(TweenItems, OverlappingRunsEachRunTheirOwnActionOnce) {
    TestEngine engine;
    FlyIn fly(engine, 3);
    int first = 0, second = 0;
    fly.tween->PlayTween(0, [&] { ++first; });
    fly.engine.Advance(0.3);
    // Starts at 0.3 s, before the first run's first arrival at 0.7 s, so both runs use the same
    // icons at once. Separate counters show that neither run takes over or repeats the other's
    // action.
    fly.tween->PlayTween(0, [&] { ++second; });
    fly.Watch(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(fly.AnyShown());
}

TEST(TweenItems, DestroyingTheFlyInDuringARunEndsItQuietly) {
    TestEngine engine;
    FlyIn fly(engine, 3);
    fly.tween->PlayTween(0, fly.Action());
    fly.engine.Advance(0.3);
    // At 0.3 s icons are in flight but none has arrived, so any later sound or action could only
    // come from a run that outlived its object.
    Destroy(fly.tween->GameObject());
    fly.engine.Advance(2);
    EXPECT_TRUE(fly.actions.empty());
    EXPECT_TRUE(TestSounds::PlayedClips().empty());
    EXPECT_EQ(engine.UnhandledCount(), 0);
}
