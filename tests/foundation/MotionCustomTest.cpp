/*
 * Drives an effect component that tweens one property of its object, and checks the property
 * together with the flags for playing, completed and running. Play goes from the start value to
 * the end value and Rewind goes the other way. The tests set the effect's fields, step one frame
 * so that the component is under way, and only then call Play or click. Time is the engine's own,
 * so durations are checked by counting frames.
 */
#include "foundation/MotionCustom.h"
#include "engine/core/RectTransform.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::TestEngine;

namespace {

// Compares axis by axis with no wrapping of angles, so 359.9 and 0 degrees count as far apart.
bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

std::string Show(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Needs a RectTransform on the object. The z is filled with 0, so expected values must have 0
// there too.
Vector3 Anchored(const SceneObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    return {rt->AnchoredPosition().x, rt->AnchoredPosition().y, 0};
}

// Steps until the effect reads completed; fails after `seconds`.
void RunToCompletion(TestEngine& engine, const MotionCustom& effect, double seconds = 3) {
    // An ASSERT inside a helper leaves only the helper: after a time-out the test is marked
    // failed, but the caller goes on to its next checks.
    ASSERT_TRUE(engine.RunUntil([&] { return effect.IsComplete(); }, seconds));
}

} // namespace

TEST(MotionCustom, DefaultPlayMovesTheAnchoredPositionFromItsFirstPlaceToTheEndValueInOneSecond) {
    TestEngine engine;
    auto& o = SceneObject::CreateUi("Badge");
    o.GetComponent<RectTransform>()->SetAnchoredPosition({10, 20});
    auto& effect = o.AddComponent<MotionCustom>();
    effect.EndValue = {100, -50, 7};
    engine.Step();
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_FALSE(effect.IsComplete());

    effect.Play();
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_FALSE(effect.IsComplete());
    // The tween's first pass writes the start value, so nothing has moved after this frame.
    engine.Step();
    EXPECT_TRUE(Near(Anchored(o), {10, 20, 0})) << Show(Anchored(o));
    // With 60 frames a second about 0.92 s have now gone by since Play, just short of the default
    // second; the 0.15 s below takes it to about 1.07 s.
    engine.Advance(0.9);
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_FALSE(effect.IsComplete());
    engine.Advance(0.15);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(effect.IsComplete());
    EXPECT_TRUE(Near(Anchored(o), {100, -50, 0})) << Show(Anchored(o)); // z is ignored
}

// Every kind of tween to a target value, then back with Rewind.
TEST(MotionCustom, EachKindTweensToItsEndValueAndRewindsToItsStartValue) {
    // One row for each property. prepare sets the start value and read brings the property back as
    // a vector, so a single loop can check them all.
    struct Case {
        const char* name;
        MotionType kind;
        SpaceType space;
        bool ui;
        std::function<void(SceneObject&)> prepare;
        std::function<Vector3(const SceneObject&)> read;
        Vector3 start;
        Vector3 end;
    };
    auto local = [](const SceneObject& o) { return o.GetTransform().LocalPosition(); };
    auto world = [](const SceneObject& o) { return o.GetTransform().Position(); };
    auto localEuler = [](const SceneObject& o) { return o.GetTransform().LocalEulerAngles(); };
    auto worldEuler = [](const SceneObject& o) { return o.GetTransform().EulerAngles(); };
    auto scale = [](const SceneObject& o) { return o.GetTransform().LocalScale(); };
    // Alpha, like the fill amount below, is a single number: it travels in x, with y and z left at
    // 0 on both sides of the comparison.
    auto alpha = [](const SceneObject& o) {
        return Vector3{o.GetComponent<Ui::CanvasGroup>()->Alpha(), 0, 0};
    };
    auto fill = [](const SceneObject& o) { return Vector3{o.GetComponent<Ui::Image>()->FillAmount(), 0, 0}; };
    const std::vector<Case> cases{
        {"anchored position",
         MotionType::Position,
         SpaceType::Local,
         true,
         [](SceneObject& o) {
             o.GetComponent<RectTransform>()->SetAnchoredPosition({5, 6});
         },
         Anchored,
         {5, 6, 0},
         {50, 60, 0}},
        {"local position",
         MotionType::Position,
         SpaceType::Local,
         false,
         [](SceneObject& o) {
             o.GetTransform().SetLocalPosition({1, 2, 3});
         },
         local,
         {1, 2, 3},
         {4, 5, 6}},
        // under a parent at (100, 0, 0): the world position is tweened
        {"world position",
         MotionType::Position,
         SpaceType::Global,
         false,
         [](SceneObject& o) {
             o.GetTransform().SetLocalPosition({1, 0, 0});
         },
         world,
         {101, 0, 0},
         {7, 8, 9}},
        {"local rotation",
         MotionType::Rotation,
         SpaceType::Local,
         false,
         [](SceneObject& o) {
             o.GetTransform().SetLocalEulerAngles({0, 0, 10});
         },
         localEuler,
         {0, 0, 10},
         {0, 0, 90}},
        // the parent is turned by 30 degrees: world angles are tweened
        {"world rotation",
         MotionType::Rotation,
         SpaceType::Global,
         false,
         [](SceneObject& o) {
             // 10 degrees of its own under the parent's 30 make the 40 expected as the start in
             // world angles.
             o.GetTransform().SetLocalEulerAngles({0, 0, 10});
         },
         worldEuler,
         {0, 0, 40},
         {0, 0, 120}},
        {"scale",
         MotionType::Scale,
         SpaceType::Local,
         true,
         [](SceneObject&) {},
         scale,
         {1, 1, 1},
         {2, 3, 1}},
        {"fade",
         MotionType::Fade,
         SpaceType::Local,
         true,
         [](SceneObject& o) { o.AddComponent<Ui::CanvasGroup>().SetAlpha(0.25f); },
         alpha,
         {0.25f, 0, 0},
         {1, 0, 0}},
        {"image fill",
         MotionType::ImageFill,
         SpaceType::Local,
         true,
         [](SceneObject& o) { o.AddComponent<Ui::Image>().SetFillAmount(0.5f); },
         fill,
         {0.5f, 0, 0},
         {0.1f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row, so no object or tween is carried over from the row before.
        TestEngine engine;
        auto& parent = c.ui ? SceneObject::CreateUi("Parent") : SceneObject::Create("Parent");
        // The parent is moved and turned so that local and world values differ; with a parent at
        // the origin, mixing up the two spaces would go unnoticed.
        if (!c.ui) {
            parent.GetTransform().SetLocalPosition({100, 0, 0});
            parent.GetTransform().SetLocalEulerAngles({0, 0, 30});
        }
        auto& o = c.ui ? SceneObject::CreateUi("Thing", &parent) : SceneObject::Create("Thing", &parent);
        // Runs before the effect is added and gets its first frame, so the value set here is the
        // one Rewind has to come back to.
        c.prepare(o);
        auto& effect = o.AddComponent<MotionCustom>();
        effect._MotionType = c.kind;
        effect._SpaceType = c.space;
        effect.EndValue = c.end;
        // The target is written to both fields. The fade and fill rows keep their number in x, so
        // the fill's 0.1 reaches the effect whichever field that kind reads.
        effect.EndValueFade = c.end.x;
        effect.Duration = 0.5f;
        engine.Step();

        effect.Play();
        RunToCompletion(engine, effect);
        EXPECT_TRUE(Near(c.read(o), c.end)) << Show(c.read(o));

        effect.Rewind();
        // Rewind must clear the completed flag at once. Were it still set from Play, the wait
        // below would end immediately, with the object still at its end value.
        EXPECT_FALSE(effect.IsComplete());
        engine.Step();
        EXPECT_TRUE(Near(c.read(o), c.end)) << "Rewind starts at the end value: " << Show(c.read(o));
        RunToCompletion(engine, effect);
        EXPECT_TRUE(Near(c.read(o), c.start)) << Show(c.read(o));
    }
}

TEST(MotionCustom, WithCustomInitialEveryPlayStartsAtTheInitialValue) {
    TestEngine engine;
    auto& o = SceneObject::CreateUi("Badge");
    o.GetComponent<RectTransform>()->SetAnchoredPosition({300, 300});
    auto& effect = o.AddComponent<MotionCustom>();
    effect.CustomInitial = true;
    effect.InitialValue = {-40, 0, 0};
    effect.EndValue = {40, 0, 0};
    effect.Duration = 0.5f;
    engine.Step();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A Play that began from the current place, or from the first one, would start at 300
        // instead of -40. The second round shows that the initial value is applied again and not
        // just once.
        o.GetComponent<RectTransform>()->SetAnchoredPosition({300, 300}); // moved away meanwhile
        effect.Play();
        engine.Step();
        EXPECT_TRUE(Near(Anchored(o), {-40, 0, 0})) << Show(Anchored(o));
        RunToCompletion(engine, effect);
        EXPECT_TRUE(Near(Anchored(o), {40, 0, 0})) << Show(Anchored(o));
    }
}

TEST(MotionCustom, RewindAfterPlayReturnsOverTheDurationWithoutTheCompletedOrPlayingFlag) {
    TestEngine engine;
    auto& o = SceneObject::CreateUi("Badge");
    auto& effect = o.AddComponent<MotionCustom>();
    effect._MotionType = MotionType::Scale;
    effect.EndValue = {2, 2, 2};
    engine.Step();
    effect.Play();
    RunToCompletion(engine, effect);
    ASSERT_FALSE(effect.IsPlaying());

    effect.Rewind();
    double elapsed = 0;
    // The limit of 3 s ends the loop if the rewind never completes; the check after the loop then
    // fails instead of the test hanging.
    while (!effect.IsComplete() && elapsed < 3) {
        // The earlier Play has already cleared this flag, and Rewind must not raise it again in
        // any frame on the way back.
        EXPECT_FALSE(effect.IsPlaying());
        engine.Step();
        elapsed += 1.0 / 60;
    }
    EXPECT_TRUE(effect.IsComplete());
    EXPECT_FALSE(effect.IsPlaying());
    // One second is 60 steps of 1/60 s, and the tolerance of 0.05 allows three frames either way.
    EXPECT_NEAR(elapsed, 1.0, 0.05);
    EXPECT_TRUE(Near(o.GetTransform().LocalScale(), {1, 1, 1}));
}

// Punches and shakes move the object around its start value and end on it.
TEST(MotionCustom, PunchesAndShakesEndWhereTheyStarted) {
    struct Case {
        const char* name;
        MotionType kind;
        EffectType effect;
    };
    for (const Case& c : std::vector<Case>{{"punch position", MotionType::Position, EffectType::Punch},
                                           {"shake position", MotionType::Position, EffectType::Shake},
                                           {"punch rotation", MotionType::Rotation, EffectType::Punch},
                                           {"shake rotation", MotionType::Rotation, EffectType::Shake},
                                           {"punch scale", MotionType::Scale, EffectType::Punch},
                                           {"shake scale", MotionType::Scale, EffectType::Shake}}) {
        SCOPED_TRACE(c.name);
        TestEngine engine;
        auto& o = SceneObject::CreateUi("Badge");
        // The three start values differ from a new object's defaults, so an effect that ended on
        // zero or on unit scale instead of its own start would be caught.
        o.GetComponent<RectTransform>()->SetAnchoredPosition({10, 20});
        o.GetTransform().SetLocalEulerAngles({0, 0, 15});
        o.GetTransform().SetLocalScale({1.5f, 1.5f, 1});
        auto& effect = o.AddComponent<MotionCustom>();
        effect._MotionType = c.kind;
        effect._EffectType = c.effect;
        effect.EndValue = {500, 500, 500}; // ignored by punches and shakes
        effect.Punch = {30, 30, 0.5f};
        effect.ShakeStrength = 5;
        effect.Duration = 0.5f;
        engine.Step();
        // Reads the property that this row's kind drives; the default branch serves scale, the one
        // other kind in the table.
        auto read = [&] {
            switch (c.kind) {
            case MotionType::Position:
                return Anchored(o);
            case MotionType::Rotation:
                return o.GetTransform().LocalEulerAngles();
            default:
                return o.GetTransform().LocalScale();
            }
        };
        const Vector3 start = read();
        effect.Play();
        bool moved = false;
        ASSERT_TRUE(engine.RunUntil(
            [&] {
                // Remembers any departure from the start. The motion ends where it began, so a
                // look at the end alone couldn't tell a punch from no motion. The tolerance is ten
                // times the usual one, so rounding doesn't count as movement.
                moved = moved || !Near(read(), start, 0.01f);
                return effect.IsComplete();
            },
            3));
        EXPECT_TRUE(moved);
        EXPECT_TRUE(Near(read(), start)) << Show(read());
    }
}

TEST(MotionCustom, ClickingTheButtonOnTheObjectReplaysFromTheStartValueEachTime) {
    TestEngine engine;
    Testing::UiDriver ui(engine);
    auto& o = SceneObject::CreateUi("PlayButton");
    o.AddComponent<Ui::Button>();
    o.GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    auto& effect = o.AddComponent<MotionCustom>();
    effect.EndValue = {0, 100, 0};
    effect.Duration = 0.5f;
    engine.Step();

    // The second click finds the object at 100, where the first run left it, and must put it back
    // to 0 before moving. The start value is therefore remembered, not read anew at each Play.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        ui.Click("PlayButton"); // the click's frame makes the jump and the tween's first pass
        EXPECT_TRUE(effect.IsPlaying());
        EXPECT_TRUE(Near(Anchored(o), {0, 0, 0})) << Show(Anchored(o));
        RunToCompletion(engine, effect);
        EXPECT_TRUE(Near(Anchored(o), {0, 100, 0}));
    }
}

TEST(MotionCustom, PlaysOnStartOnlyWhenAskedAndOnClickOnlyWhenAllowed) {
    TestEngine engine;
    Testing::UiDriver ui(engine);
    auto& onStart = SceneObject::CreateUi("Intro").AddComponent<MotionCustom>();
    onStart.PlayOnStart = true;
    auto& idle = SceneObject::CreateUi("Idle").AddComponent<MotionCustom>();
    auto& button = SceneObject::CreateUi("Locked");
    button.AddComponent<Ui::Button>();
    auto& noClick = button.AddComponent<MotionCustom>();
    // The object has a button just as in the test above, so this flag alone keeps the click from
    // playing the effect.
    noClick.PlayOnClick = false;
    engine.Step();
    EXPECT_TRUE(onStart.IsPlaying());
    EXPECT_FALSE(idle.IsPlaying());
    ui.Click("Locked");
    EXPECT_FALSE(noClick.IsPlaying());
}

// An effect that starts no tween, or whose tween was killed, reads playing and not completed for ever (as
// the flags say), but it is not running.
TEST(MotionCustom, EffectsThatStartNoTweenOrAreKilledNeverCompleteAndDoNotRun) {
    TestEngine engine;
    auto& bare = SceneObject::CreateUi("Bare");
    // The object has neither a CanvasGroup nor an Image, so the first two effects have nothing to
    // tween; the third has a kind that matches none of those tested above.
    auto& fadeWithoutGroup = bare.AddComponent<MotionCustom>();
    fadeWithoutGroup._MotionType = MotionType::Fade;
    auto& fillWithoutImage = bare.AddComponent<MotionCustom>();
    fillWithoutImage._MotionType = MotionType::ImageFill;
    auto& unknownKind = bare.AddComponent<MotionCustom>();
    unknownKind._MotionType = static_cast<MotionType>(9);

    auto& card = SceneObject::CreateUi("Card");
    card.AddComponent<Ui::CanvasGroup>().SetAlpha(0);
    auto& fade = card.AddComponent<MotionCustom>();
    fade._MotionType = MotionType::Fade;
    fade.EndValueFade = 1;
    auto& move = card.AddComponent<MotionCustom>();
    move.EndValue = {10, 0, 0};
    move.Duration = 0.5f;
    engine.Step();

    for (MotionCustom* e : {&fadeWithoutGroup, &fillWithoutImage, &unknownKind, &fade})
        e->Play();
    EXPECT_TRUE(fade.IsRunning());
    engine.Advance(0.2);
    // Taken just before the other effect plays, part of the way from 0 to 1, as the value the
    // group must keep from then on.
    const float alphaWhenKilled = card.GetComponent<Ui::CanvasGroup>()->Alpha();
    EXPECT_GT(alphaWhenKilled, 0.0f);
    // Effects on one object are not independent: this one moves the position, yet starting it also
    // stops the fade.
    move.Play(); // cuts the group's fade short without completing it
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_TRUE(move.IsRunning());
    // Long enough for the move's 0.5 s and for what is left of the fade's default second, so a
    // fade that had secretly run on would have reached 1 by the check below.
    engine.Advance(2);

    EXPECT_TRUE(move.IsComplete());
    EXPECT_FALSE(move.IsRunning());
    EXPECT_FLOAT_EQ(card.GetComponent<Ui::CanvasGroup>()->Alpha(), alphaWhenKilled);
    for (MotionCustom* e : {&fadeWithoutGroup, &fillWithoutImage, &unknownKind, &fade}) {
        EXPECT_TRUE(e->IsPlaying());
        EXPECT_FALSE(e->IsComplete());
        EXPECT_FALSE(e->IsRunning());
    }
}

TEST(MotionCustom, RewindCutsARunningPlayShortAndKeepsThePlayingFlagUntilItsOwnEnd) {
    TestEngine engine;
    auto& o = SceneObject::CreateUi("Badge");
    auto& effect = o.AddComponent<MotionCustom>();
    effect.EndValue = {100, 0, 0};
    engine.Step();
    effect.Play();
    engine.Advance(0.5);
    // Called halfway through the second, with the object between its two values. The way back
    // still begins at the end value, so the object jumps to 100 before it returns to 0.
    effect.Rewind();
    // The flag is left over from the interrupted Play: Rewind neither sets nor clears it when it
    // starts, and its completion is what clears it.
    EXPECT_TRUE(effect.IsPlaying());
    engine.Step();
    EXPECT_TRUE(Near(Anchored(o), {100, 0, 0})) << Show(Anchored(o));
    RunToCompletion(engine, effect);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(Near(Anchored(o), {0, 0, 0})) << Show(Anchored(o));
}

TEST(MotionCustom, DestroyingTheEffectWhileItPlaysEndsQuietly) {
    TestEngine engine;
    auto& o = SceneObject::CreateUi("Badge");
    auto& effect = o.AddComponent<MotionCustom>();
    effect.EndValue = {100, 0, 0};
    engine.Step();
    effect.Play();
    engine.Advance(0.3);
    // Destroys the component alone; its object stays. The time stepped afterwards runs past the
    // moment the tween would have ended, so a late callback that raised an error would show in the
    // count.
    Destroy(effect);
    engine.Advance(1.5);
    EXPECT_EQ(engine.UnhandledCount(), 0);
}
