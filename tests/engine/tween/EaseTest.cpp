/*
 * Checks the easing curves, which map progress from 0 to 1 to an eased value through Evaluate. One
 * test runs the listed curves at and beyond both ends, and another compares points inside the
 * range with computed values. The last pins the defaults that other tweens rely on when they set
 * no ease.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine::Tweening;

namespace {

// A curve missing from this list escapes the end point test, so a new Ease value must be added
// here.
const std::vector<Ease> ALL_EASES = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

struct MidCase {
    const char* name;
    Ease ease;
    double t;
    // Shapes the Back curves, and serves as the amplitude of the Elastic ones.
    double overshoot;
    double expected;
};

// InBack at 0.5 is 0.25 x (2.70158 x 0.5 - 1.70158) = -0.0876975, so it dips below the start;
// OutBack mirrors that to 1.0876975. InOut curves are sampled at a quarter or three quarters where
// their middle value of 0.5 would tell little. OutElastic with 0 gives 1 + 0.03125 x 0.5 =
// 1.015625, as it would with amplitude 1.
const MidCase MID_CASES[] = {
    {"Linear", Ease::Linear, 0.5, 1.70158, 0.5},
    {"InSine", Ease::InSine, 0.5, 1.70158, 0.2928932188134524},
    {"OutSine", Ease::OutSine, 0.5, 1.70158, 0.7071067811865476},
    {"InOutSine", Ease::InOutSine, 0.5, 1.70158, 0.5},
    {"InQuad", Ease::InQuad, 0.5, 1.70158, 0.25},
    {"OutQuad", Ease::OutQuad, 0.5, 1.70158, 0.75},
    {"InOutQuad low", Ease::InOutQuad, 0.25, 1.70158, 0.125},
    {"InOutQuad high", Ease::InOutQuad, 0.75, 1.70158, 0.875},
    {"InCubic", Ease::InCubic, 0.5, 1.70158, 0.125},
    {"OutCubic", Ease::OutCubic, 0.5, 1.70158, 0.875},
    {"InOutCubic", Ease::InOutCubic, 0.25, 1.70158, 0.0625},
    {"InQuart", Ease::InQuart, 0.5, 1.70158, 0.0625},
    {"OutQuart", Ease::OutQuart, 0.5, 1.70158, 0.9375},
    {"InOutQuart", Ease::InOutQuart, 0.75, 1.70158, 0.96875},
    {"InQuint", Ease::InQuint, 0.5, 1.70158, 0.03125},
    {"OutQuint", Ease::OutQuint, 0.5, 1.70158, 0.96875},
    {"InOutQuint", Ease::InOutQuint, 0.25, 1.70158, 0.015625},
    {"InExpo", Ease::InExpo, 0.5, 1.70158, 0.03125},
    {"OutExpo", Ease::OutExpo, 0.5, 1.70158, 0.96875},
    {"InOutExpo", Ease::InOutExpo, 0.25, 1.70158, 0.015625},
    {"InCirc", Ease::InCirc, 0.5, 1.70158, 0.1339745962155614},
    {"OutCirc", Ease::OutCirc, 0.5, 1.70158, 0.8660254037844386},
    {"InOutCirc", Ease::InOutCirc, 0.5, 1.70158, 0.5},
    {"InBack", Ease::InBack, 0.5, 1.70158, -0.0876975},
    {"OutBack", Ease::OutBack, 0.5, 1.70158, 1.0876975},
    {"InOutBack", Ease::InOutBack, 0.25, 1.70158, -0.09968184375},
    {"InBack without overshoot is cubic", Ease::InBack, 0.5, 0, 0.125},
    {"OutElastic", Ease::OutElastic, 0.5, 1.70158, 0.9783662595156456},
    {"OutElastic overshoots early", Ease::OutElastic, 0.1, 1.70158, 1.8461398477496704},
    {"InElastic", Ease::InElastic, 0.5, 1.70158, -0.05288374048435439},
    {"OutElastic amplitude below one", Ease::OutElastic, 0.5, 0, 1.015625},
    {"InBounce", Ease::InBounce, 0.5, 1.70158, 0.234375},
    {"OutBounce", Ease::OutBounce, 0.5, 1.70158, 0.765625},
    {"InOutBounce", Ease::InOutBounce, 0.5, 1.70158, 0.5},
};

} // namespace

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : ALL_EASES) {
        SCOPED_TRACE(static_cast<int>(e));
        // Exact comparison is intended. The plain InExpo formula, 2^(10t - 10), gives about
        // 0.00098 at 0, so the ends need values of their own.
        EXPECT_EQ(Evaluate(e, 0), 0.0);
        EXPECT_EQ(Evaluate(e, 1), 1.0);
        EXPECT_EQ(Evaluate(e, -0.5), 0.0); // clamped
        EXPECT_EQ(Evaluate(e, 1.5), 1.0);
    }
}

TEST(EaseTest, MidValuesFollowTheStandardCurves) {
    for (const MidCase& c : MID_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Evaluate(c.ease, c.t, c.overshoot), c.expected, 1e-9);
    }
}

TEST(EaseTest, DefaultIsOutQuadWithTheUsualOvershoot) {
    EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
    EXPECT_FLOAT_EQ(DEFAULT_OVERSHOOT, 1.70158f);
}
