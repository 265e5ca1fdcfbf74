/*
 * Runs tweens on real scene objects and checks the values they write, pass by pass. A tween is
 * created first and does its work in engine.Step, whose first pass reads the start value at
 * progress 0 and whose later passes add time. Five quarter-second steps therefore finish a
 * one-second tween, and three reach its middle. Later groups cover whole-number rounding, punches
 * and shakes that return to their start, and the ways a tween ends early: a destroyed target,
 * owner or link, a released shared pointer, or KillTarget.
 */
#include "TweenTestParts.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/tween/Tweening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Tweening;
using TweenTestParts::AlphaPart;
using TweenTestParts::ColoredPart;

namespace {

// Steps of an exact binary fraction of a second, so that progress lands on round values.
constexpr double QUARTER = 0.25;

// For values in mid-motion, where float arithmetic leaves small errors. End values are mostly
// compared exactly, since the last pass writes the target itself.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

float Length(Vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Members are initialised in the order written, so the engine exists before the object is created
// and goes away last. The object and its transform are references, not owned by the fixture.
struct TweenTargetsTest : ::testing::Test {
    Testing::TestEngine engine;
    SceneObject& object = SceneObject::Create("object");
    Transform& transform = object.GetTransform();
};

} // namespace

// ---- properties ----

TEST_F(TweenTargetsTest, FadeOfAColouredTargetChangesOnlyItsAlpha) {
    auto& image = object.AddComponent<ColoredPart>();
    Tween t = Fade(image, 0, 1).SetEase(Ease::Linear);
    // Three passes are progress 0, 0.25 and 0.5, so alpha is halfway from 1 to 0.
    engine.Step(3, QUARTER);
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);
    EXPECT_EQ(image.color.r, 0.2f);
    EXPECT_EQ(image.color.g, 0.4f);
    EXPECT_EQ(image.color.b, 0.6f);
    engine.Step(2, QUARTER);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST_F(TweenTargetsTest, FadeTakesAnyColourMembers) {
    auto& text = object.AddComponent<TweenTestParts::LooseText>();
    Fade(text, 0.5f, 0);
    // With a duration of 0 the first pass is also the last, so one step sets the final alpha.
    engine.Step();
    EXPECT_EQ(text.color, (Color{1, 1, 1, 0.5f}));
}

TEST_F(TweenTargetsTest, FadeOfAnAlphaTargetAndFillOfAnImage) {
    auto& group = object.AddComponent<AlphaPart>();
    auto& image = object.AddComponent<ColoredPart>();
    group.alpha = 0;
    image.fill = 1;
    Fade(group, 1, 1).SetEase(Ease::Linear);
    Fill(image, 0, 1).SetEase(Ease::Linear);
    // Two passes make progress 0.25: alpha climbs to 0.25 while fill drops from 1 to 0.75.
    engine.Step(2, QUARTER);
    EXPECT_FLOAT_EQ(group.alpha, 0.25f);
    EXPECT_FLOAT_EQ(image.fill, 0.75f);
    engine.Step(3, QUARTER);
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(image.fill, 0.0f);
}

TEST_F(TweenTargetsTest, DefaultEaseIsOutQuad) {
    auto& group = object.AddComponent<AlphaPart>();
    group.alpha = 0;
    Fade(group, 1, 1);
    engine.Step(3, QUARTER);
    // OutQuad at the middle is 1 - 0.5 x 0.5 = 0.75; a linear tween would give 0.5.
    EXPECT_FLOAT_EQ(group.alpha, 0.75f);
}

TEST_F(TweenTargetsTest, EaseAndOvershootReachTheValue) {
    struct Case {
        Ease ease;
        float overshoot;
        float atHalf;
    };
    // InBack with overshoot 0 is a plain cubic, 100 x 0.125 = 12.5. OutBack passes the target at
    // the middle, so the value must not be clamped to the range from 0 to 100.
    const Case cases[] = {
        {Ease::InQuad, 1.70158f, 25}, {Ease::InBack, 0, 12.5f}, {Ease::OutBack, 1.70158f, 108.76975f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        float value = -1;
        Float(object, 0, 100, 1, [&](float v) { value = v; }).SetEase(c.ease, c.overshoot);
        engine.Step(3, QUARTER);
        EXPECT_NEAR(value, c.atHalf, 1e-3);
        engine.Step(2, QUARTER);
        EXPECT_EQ(value, 100.0f);
    }
}

TEST_F(TweenTargetsTest, MovesAndScales) {
    auto& parentObject = SceneObject::Create("parent");
    parentObject.GetTransform().SetLocalPosition({10, 0, 0});
    auto& child = SceneObject::Create("child", &parentObject);
    Transform& ct = child.GetTransform();
    // Move works in world space. The child starts at world x 10 through its parent, so halfway to
    // 20 is 15, and its local x ends at 20 - 10 = 10.
    Move(ct, {20, 4, 0}, 1).SetEase(Ease::Linear);
    LocalMove(transform, {0, 8, 0}, 1).SetEase(Ease::Linear);
    Scale(transform, 3, 1).SetEase(Ease::Linear);
    engine.Step(3, QUARTER);
    ExpectNear(ct.Position(), {15, 2, 0});
    ExpectNear(transform.LocalPosition(), {0, 4, 0});
    ExpectNear(transform.LocalScale(), {2, 2, 2});
    engine.Step(2, QUARTER);
    EXPECT_EQ(ct.Position(), (Vector3{20, 4, 0}));
    EXPECT_EQ(ct.LocalPosition(), (Vector3{10, 4, 0}));
    EXPECT_EQ(transform.LocalPosition(), (Vector3{0, 8, 0}));
    EXPECT_EQ(transform.LocalScale(), (Vector3{3, 3, 3}));
    // This second scale starts after the first has finished, so no other tween writes the scale in
    // the same pass.
    Scale(transform, Vector3{1, 2, 0}, 0);
    engine.Step();
    EXPECT_EQ(transform.LocalScale(), (Vector3{1, 2, 0}));
}

TEST_F(TweenTargetsTest, AnchorPos) {
    auto& ui = SceneObject::CreateUi("ui");
    // The cast relies on CreateUi giving the object a RectTransform.
    auto& rect = static_cast<RectTransform&>(ui.GetTransform());
    rect.SetAnchoredPosition({100, -50});
    Tween t = AnchorPos(rect, {0, 0}, 1).SetEase(Ease::Linear);
    engine.Step(3, QUARTER);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 50);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, -25);
    engine.Step(2, QUARTER);
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{0, 0}));
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTargetsTest, RotationTakesTheShortestWayOnEachAxis) {
    struct Case {
        const char* name;
        float from;
        float to;
        float atHalf;
    };
    // The difference is wrapped to at most half a turn, and an exact half turn goes up. From 350
    // to 10 it is +20, so the middle is 360, not 180; from 0 to 540 it is 180, so the middle is
    // 90. Angles in between are not wrapped back below 360.
    const Case cases[] = {
        {"350 to 10 goes up by 20", 350, 10, 360},
        {"10 to 350 goes down by 20", 10, 350, 0},
        {"0 to 180 goes up", 0, 180, 90},
        {"0 to -180 goes up too", 0, -180, 90},
        {"0 to 540 is half a turn", 0, 540, 90},
        {"90 to 450 does not move", 90, 450, 90},
        {"-170 to 170 goes down by 20", -170, 170, -180},
        {"30 to 60 plain", 30, 60, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // y runs toward 0 and z away from 0 in the same tween, so each axis must find its own way.
        transform.SetLocalEulerAngles({c.from, c.from, 0});
        LocalRotate(transform, {c.to, 0, c.to}, 1).SetEase(Ease::Linear);
        std::vector<float> xs;
        // Five passes record progress 0, 0.25, 0.5, 0.75 and 1, so xs[2] is the middle.
        for (int i = 0; i < 5; ++i) {
            engine.Step(1, QUARTER);
            xs.push_back(transform.LocalEulerAngles().x);
        }
        EXPECT_FLOAT_EQ(xs[2], c.atHalf);
        // the quarter points lie on the same straight way
        EXPECT_FLOAT_EQ(xs[1], (c.from + c.atHalf) / 2);
        // the last pass sets the angles as given
        EXPECT_EQ(transform.LocalEulerAngles(), (Vector3{c.to, 0, c.to}));
    }
}

TEST_F(TweenTargetsTest, WorldRotation) {
    auto& parentObject = SceneObject::Create("parent");
    parentObject.GetTransform().SetLocalEulerAngles({0, 0, 30});
    auto& child = SceneObject::Create("child", &parentObject);
    Transform& ct = child.GetTransform();
    ct.SetLocalEulerAngles({0, 0, 320}); // world 350
    // World z goes from 30 + 320 = 350 up to 370, which is the same direction as 10, so the middle
    // reads 360.
    Rotate(ct, {0, 0, 10}, 1).SetEase(Ease::Linear);
    engine.Step(3, QUARTER);
    EXPECT_NEAR(ct.EulerAngles().z, 360, 1e-3);
    engine.Step(2, QUARTER);
    EXPECT_NEAR(ct.EulerAngles().z, 10, 1e-3);
}

// ---- integer values ----

TEST_F(TweenTargetsTest, RoundHalfEvenTable) {
    struct Case {
        double in;
        int out;
    };
    const Case cases[] = {{0.5, 0},   {1.5, 2}, {2.5, 2}, {3.5, 4},   {-0.5, 0}, {-1.5, -2},
                          {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {7, 7},    {0.49999, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(detail::RoundHalfEven(c.in), c.out);
    }
}

TEST_F(TweenTargetsTest, IntTweensRoundHalvesToEven) {
    struct Case {
        const char* name;
        int from;
        int to;
        double dt;
        std::vector<int> values;
    };
    // Counting 0 to 4 in eighths passes through 0.5, 1.5, 2.5 and 3.5, which round to 0, 2, 2 and
    // 4. That is why 2 shows three times, and why a countdown from 3 shows 2 at once, at 2.5.
    const std::vector<Case> cases = {
        {"count up 0 to 4 in eighths", 0, 4, 0.125, {0, 0, 1, 2, 2, 2, 3, 4, 4}},
        {"countdown 3 to 1 in quarters", 3, 1, 0.25, {3, 2, 2, 2, 1}},
        {"count up 10 to 11 in quarters", 10, 11, 0.25, {10, 10, 10, 11, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> seen;
        Tween t = Int(object, c.from, c.to, 1, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
        // Two steps more than needed: a setter call after completion would add a value and fail
        // the comparison.
        engine.Step(static_cast<int>(c.values.size()) + 2, c.dt);
        EXPECT_EQ(seen, c.values);
        EXPECT_TRUE(t.IsComplete());
    }
}

TEST_F(TweenTargetsTest, ToStartsFromTheGetterAtTheFirstPass) {
    int coins = 100;
    std::vector<int> seen;
    // The setter changes the variable that the getter reads, so the start must be read once and
    // kept. Reading it again on the third pass would give 176 - 72 x 0.5 = 140 instead of 152.
    // Reading it at the call would start from 100.
    To(
        object, [&] { return coins; },
        [&](int v) {
            coins = v;
            seen.push_back(v);
        },
        104, 1)
        .SetEase(Ease::Linear);
    coins = 200; // read at the first pass, not at the call
    engine.Step(5, QUARTER);
    EXPECT_EQ(seen, (std::vector<int>{200, 176, 152, 128, 104}));
    Vector2 v{1, 1};
    To(
        object, [&] { return v; }, [&](Vector2 x) { v = x; }, Vector2{3, 5}, 1)
        .SetEase(Ease::Linear);
    engine.Step(3, QUARTER);
    EXPECT_EQ(v, (Vector2{2, 3}));
}

// ---- punch and shake ----

TEST_F(TweenTargetsTest, PunchAndShakeEndExactlyAtTheirStart) {
    // Unscoped names spare the table a prefix; being local, they stay inside this test.
    enum Kind { PunchPos, PunchRot, PunchScl, ShakePos, ShakeRot, ShakeScl };
    struct Case {
        const char* name;
        Kind kind;
        Ease ease;
    };
    const Case cases[] = {
        {"punch position", PunchPos, DEFAULT_EASE},     {"punch rotation", PunchRot, DEFAULT_EASE},
        {"punch scale", PunchScl, DEFAULT_EASE},        {"shake position", ShakePos, DEFAULT_EASE},
        {"shake rotation", ShakeRot, DEFAULT_EASE},     {"shake scale", ShakeScl, DEFAULT_EASE},
        {"punch, elastic", PunchPos, Ease::OutElastic}, {"shake, back", ShakeScl, Ease::InOutBack},
    };
    const Vector3 position{1.5f, -2.25f, 3}, angles{10, 350, 45}, scale{1, 2, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transform.SetLocalPosition(position);
        transform.SetLocalEulerAngles(angles);
        transform.SetLocalScale(scale);
        // An empty handle, filled by the switch below.
        Tween t;
        switch (c.kind) {
        case PunchPos:
            t = PunchPosition(transform, {5, 1, 0}, 0.5f);
            break;
        case PunchRot:
            t = PunchRotation(transform, {0, 0, 30}, 0.5f, 8, 0.5f);
            break;
        case PunchScl:
            t = PunchScale(transform, {0.5f, 0.5f, 0.5f}, 0.5f);
            break;
        case ShakePos:
            t = ShakePosition(transform, 0.5f, 2);
            break;
        case ShakeRot:
            t = ShakeRotation(transform, 0.5f, Vector3{0, 0, 45}, 20, 45);
            break;
        case ShakeScl:
            t = ShakeScale(transform, 0.5f, 0.3f, 10, 90, false);
            break;
        }
        // Set before the first step, so the ease applies from the first pass on.
        t.SetEase(c.ease);
        bool moved = false;
        // Without this flag a tween that did nothing would pass, since the end equals the start.
        t.OnUpdate([&] {
            moved = moved || !(transform.LocalPosition() == position) ||
                    !(transform.LocalEulerAngles() == angles) || !(transform.LocalScale() == scale);
        });
        // The first pass adds no time, so the other 30 steps have to cover the half second.
        engine.Step(31);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_TRUE(moved);
        EXPECT_EQ(transform.LocalPosition(), position);
        EXPECT_EQ(transform.LocalEulerAngles(), angles);
        EXPECT_EQ(transform.LocalScale(), scale);
    }
}

TEST_F(TweenTargetsTest, PositionPunchAndShakeOfARectTransformMoveItsAnchoredPosition) {
    auto& ui = SceneObject::CreateUi("ui");
    auto& rect = static_cast<RectTransform&>(ui.GetTransform());
    rect.SetAnchoredPosition({40, 60});
    // The second round starts from the position the first one restored, with no reset in between.
    for (bool shake : {false, true}) {
        SCOPED_TRACE(shake ? "shake" : "punch");
        Tween t = shake ? ShakePosition(rect, 1, 10) : PunchPosition(rect, {10, 10, 10}, 1);
        t.SetEase(Ease::Linear);
        engine.Step(2, QUARTER);
        EXPECT_FALSE(rect.AnchoredPosition() == (Vector2{40, 60}));
        // The motion must go to the anchored position alone. The local position stays zero
        // throughout.
        EXPECT_EQ(rect.LocalPosition(), (Vector3{}));
        engine.Step(3, QUARTER);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(rect.AnchoredPosition(), (Vector2{40, 60}));
    }
}

TEST_F(TweenTargetsTest, PunchOffsetFollowsTheDampedSine) {
    struct Case {
        const char* name;
        int vibrato;
        float elasticity;
        int quarters; // progress = quarters / 4
        float expected;
    };
    // The offset is punch x (1 - progress) x sin(vibrato x pi x progress), and elasticity scales
    // just the backward swings. With vibrato 2 at progress 0.75 that is 10 x 0.25 x -1 = -2.5, and
    // elasticity 0.5 makes it -1.25.
    const Case cases[] = {
        {"one swing at the middle", 1, 1, 2, 5},        // 10 x 0.5 x sin(pi/2)
        {"two swings, forward", 2, 1, 1, 7.5f},         // 10 x 0.75 x sin(pi/2)
        {"two swings, backward", 2, 1, 3, -2.5f},       // 10 x 0.25 x sin(3pi/2)
        {"backward swing scaled", 2, 0.5f, 3, -1.25f},  // elasticity halves it
        {"forward swing not scaled", 2, 0.5f, 1, 7.5f}, //
        {"no elasticity", 2, 0, 3, 0},                  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transform.SetLocalPosition({});
        Tween t = PunchPosition(transform, {10, 0, 0}, 1, c.vibrato, c.elasticity).SetEase(Ease::Linear);
        // One pass at progress 0, then one for each quarter.
        engine.Step(1 + c.quarters, QUARTER);
        EXPECT_NEAR(transform.LocalPosition().x, c.expected, 1e-4);
        // The tween is still running here and would go on writing the position during the next
        // case.
        t.Kill();
    }
}

TEST_F(TweenTargetsTest, ShakeVisitsShrinkingPointsInRoughlyReversedDirections) {
    struct Case {
        const char* name;
        float randomness;
        bool fadeOut;
    };
    const Case cases[] = {{"fading, 30 degrees", 30, true},
                          {"fading, no randomness", 0, true},
                          {"steady, 90 degrees", 90, false},
                          {"fading, full circle", 180, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transform.SetLocalPosition({1, 1, 1});
        // vibrato 8 over 1 s: 8 segments, one per eighth of a second
        Tween t = ShakePosition(transform, 1, 4, 8, c.randomness, c.fadeOut).SetEase(Ease::Linear);
        std::vector<Vector3> offsets;
        for (int k = 0; k <= 8; ++k) {
            // One step per segment, so each recorded offset is a point of the shake and not a
            // place between two.
            engine.Step(1, 0.125);
            offsets.push_back(transform.LocalPosition() - Vector3{1, 1, 1});
        }
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(offsets.front(), (Vector3{}));
        // Holds for the steady shake as well: without fading, the last segment still leads back to
        // the start.
        EXPECT_EQ(offsets.back(), (Vector3{}));
        for (int k = 1; k < 8; ++k) {
            // A fading shake shrinks in a straight line: at k = 2 the reach is 4 x 0.75 = 3, at k
            // = 4 it is 2.
            const float reach = c.fadeOut ? 4 * (1 - k / 8.0f) : 4;
            EXPECT_NEAR(Length(offsets[k]), reach, 1e-3) << k;
            // The offset before k = 1 is zero and has no direction; normalising it would divide by
            // zero.
            if (k == 1) continue;
            Vector3 a = offsets[k] * (1 / Length(offsets[k]));
            // The minus sign turns the previous direction round, so the cosine is 1 for an exact
            // reversal. Randomness is the largest angle away from that: 0 demands a reversal, and
            // 180 admits every direction, since the cosine of 180 degrees is -1.
            Vector3 b = offsets[k - 1] * (-1 / Length(offsets[k - 1]));
            const float cosine = a.x * b.x + a.y * b.y + a.z * b.z;
            EXPECT_GE(cosine, std::cos(c.randomness * 3.14159265f / 180) - 1e-4f) << k;
        }
    }
}

TEST_F(TweenTargetsTest, ShakeIsTheSameForTheSameSeed) {
    auto run = [&] {
        // The restart puts the random source back to the same seed, so both runs draw the same
        // numbers.
        engine.Restart();
        auto& o = SceneObject::Create("o");
        ShakeRotation(o.GetTransform(), 1, 90);
        // The one-second shake is still under way after ten steps, so the angles compared come
        // from its random part and not from the restored start.
        engine.Step(10);
        return o.GetTransform().LocalEulerAngles();
    };
    const Vector3 first = run();
    EXPECT_EQ(run(), first);
}

TEST_F(TweenTargetsTest, ShakeOfShortDurationStillHasOneSegment) {
    // The single segment runs from the start back to the start, which is why the position stays
    // zero.
    transform.SetLocalPosition({});
    Tween t = ShakePosition(transform, 0.02f, 5); // vibrato x duration rounds to 0: one segment, no motion
    engine.Step(3);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(transform.LocalPosition(), (Vector3{}));
}

// ---- lifetime ----

TEST_F(TweenTargetsTest, DeadTargetKillsItsTweensSilently) {
    struct Case {
        const char* name;
        int destroyAfter;
    };
    // Stepping 0 times runs no pass, so the first case destroys the target before any start value
    // has been read.
    const Case cases[] = {{"before the first pass", 0}, {"while running", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& victim = SceneObject::Create("victim");
        auto& image = victim.AddComponent<ColoredPart>();
        // The callbacks capture these loop variables by reference, so no tween may outlive its
        // round; the ActiveCount check below confirms that.
        int updates = 0;
        bool completed = false;
        // The callbacks touch the target: they must never run once it is gone (AddressSanitizer watches).
        Tween fade = Fade(image, 0, 0.5f)
                         .OnUpdate([&] {
                             ++updates;
                             image.fill = image.color.a;
                         })
                         .OnComplete([&] { completed = true; });
        Tween move = LocalMove(victim.GetTransform(), {1, 1, 1}, 0.5f).OnComplete([&] { completed = true; });
        engine.Step(c.destroyAfter);
        Destroy(victim);
        // Destroy takes effect at the end of the next step. That step may still run one update,
        // hence the allowance of one below.
        const int before = updates;
        engine.Step(); // runs its last pass, then the destruction point
        engine.Step(40);
        EXPECT_LE(updates, before + 1);
        EXPECT_FALSE(completed);
        // A killed tween is inactive but not complete, so the two questions must be asked
        // separately.
        EXPECT_FALSE(fade.IsActive());
        EXPECT_FALSE(move.IsActive());
        EXPECT_FALSE(fade.IsComplete());
        EXPECT_EQ(ActiveCount(), 0u);
        EXPECT_EQ(engine.UnhandledCount(), 0);
    }
}

TEST_F(TweenTargetsTest, DeadComponentAloneKillsItsTweens) {
    auto& image = object.AddComponent<ColoredPart>();
    bool completed = false;
    Tween t = Fill(image, 0, 0.5f).OnComplete([&] { completed = true; });
    engine.Step(2);
    // The object lives on; losing the component that the tween writes to is enough to end it.
    Destroy(image);
    engine.Step(40);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTargetsTest, DeadOwnerOrLinkKillsSilently) {
    struct Case {
        const char* name;
        bool viaLink;
    };
    for (const Case& c : {Case{"owner", false}, Case{"link", true}}) {
        SCOPED_TRACE(c.name);
        auto& holder = SceneObject::Create("holder");
        auto& owner = holder.AddComponent<AlphaPart>();
        auto& other = SceneObject::Create("other").AddComponent<AlphaPart>();
        bool completed = false;
        int steps = 0;
        // In the link case the tween belongs to an object that survives, so just the link can end
        // it. In the owner case the owner itself goes.
        Tween t = c.viaLink ? Float(other, 0, 1, 1, [&](float) { ++steps; }).SetLink(owner)
                            : Float(owner, 0, 1, 1, [&](float) { ++steps; });
        t.OnComplete([&] { completed = true; });
        // A delayed call has no value to write, but it must obey its owner in the same way.
        Tween call = DelayedCall(owner, 0.5f, [&] { completed = true; });
        if (c.viaLink) call.SetLink(owner);
        engine.Step(5);
        EXPECT_EQ(steps, 5);
        Destroy(holder);
        engine.Step(80);
        // Five passes before Destroy and one more in the step that carries it out. The remaining
        // 79 steps must add none.
        EXPECT_EQ(steps, 6);
        EXPECT_FALSE(completed);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(call.IsActive());
        EXPECT_EQ(engine.UnhandledCount(), 0);
        // Removes the survivor and lets a step carry out the destruction, so the next round begins
        // without it.
        Destroy(other.GameObject());
        engine.Step();
    }
}

TEST_F(TweenTargetsTest, SharedOwnerEndsItsTweenWhenReleased) {
    auto service = std::make_shared<int>(7);
    bool completed = false;
    Tween t = Float(service, 0, 1, 0.5f).OnComplete([&] { completed = true; });
    engine.Step(5);
    EXPECT_TRUE(t.IsActive());
    // The tween must watch the pointer without sharing ownership, or this reset would not release
    // the object. Unlike Destroy, the release shows at once, before another step.
    service.reset();
    EXPECT_FALSE(t.IsActive());
    engine.Step(40);
    EXPECT_FALSE(completed);
    // An empty pointer is refused at the call, since it names no owner to watch.
    EXPECT_THROW(Float(std::shared_ptr<int>(), 0, 1, 1), std::invalid_argument);
}

TEST_F(TweenTargetsTest, InactiveTargetsStillTween) {
    auto& group = object.AddComponent<AlphaPart>();
    group.alpha = 1;
    // Disabling the component and deactivating its object must not pause or kill the tween; only
    // their destruction does that in the tests above.
    group.SetEnabled(false);
    object.SetActive(false);
    Tween t = Fade(group, 0, 0.5f);
    engine.Step(31);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(group.alpha, 0.0f);
}

TEST_F(TweenTargetsTest, KillTargetMatchesByComponent) {
    auto& ui = SceneObject::CreateUi("ui");
    auto& rect = static_cast<RectTransform&>(ui.GetTransform());
    auto& group = ui.AddComponent<AlphaPart>();
    auto& image = ui.AddComponent<ColoredPart>();
    rect.SetAnchoredPosition({0, 0});
    std::vector<std::string> completed;
    // The name is copied into the callback, which runs long after note has returned, while the
    // list is shared by reference.
    auto note = [&](std::string n) { return [&completed, n] { completed.push_back(n); }; };
    Tween anchored = AnchorPos(rect, {100, 0}, 0.5f).OnComplete(note("anchored"));
    Tween scaled = Scale(rect, 2, 0.5f).OnComplete(note("scale"));
    Tween punched = PunchRotation(rect, {0, 0, 10}, 0.5f).OnComplete(note("punch"));
    Tween faded = Fade(group, 0, 0.5f).OnComplete(note("fade"));
    Tween filled = Fill(image, 0, 0.5f).OnComplete(note("fill"));
    // The transform is just the owner of this one, not the target it writes to, so
    // KillTarget(rect) must leave it running.
    Tween owned = Float(rect, 0, 1, 0.5f).OnComplete(note("virtual"));
    engine.Step(10);
    const Vector2 reached = rect.AnchoredPosition();
    // Counts the anchored move, the scale and the punch. A second call for the same target finds
    // nothing, as the check on the group shows.
    EXPECT_EQ(KillTarget(rect), 3); // a transform covers its anchored position
    EXPECT_EQ(KillTarget(group), 1);
    EXPECT_EQ(KillTarget(group), 0);
    EXPECT_EQ(KillTarget(object), 0);
    engine.Step(40);
    EXPECT_EQ(completed, (std::vector<std::string>{"fill", "virtual"}));
    // Killing leaves the value where it stood; it neither jumps to the end nor returns to the
    // start.
    EXPECT_EQ(rect.AnchoredPosition(), reached);
    EXPECT_FALSE(anchored.IsActive());
    EXPECT_FALSE(faded.IsComplete());
    EXPECT_TRUE(filled.IsComplete());
}

TEST_F(TweenTargetsTest, KillTargetInsideACallbackOfItsOwnTween) {
    auto& group = object.AddComponent<AlphaPart>();
    group.alpha = 0;
    int updates = 0;
    bool completed = false;
    Tween a = Fade(group, 1, 0.5f).OnUpdate([&] {
        // Kills both tweens of the group while one of them is inside its own callback, so removing
        // them must not upset the pass that is running.
        if (++updates == 3) KillTarget(group);
    });
    Tween b = Fade(group, 1, 0.5f).OnComplete([&] { completed = true; });
    engine.Step(40);
    // The third update is the last, because the tween may not run again after killing itself.
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
}
