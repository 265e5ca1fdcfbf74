#pragma once

namespace Engine::Tweening {

// Easing curves. Back uses the overshoot; Elastic uses it as its amplitude, with a period of 0.3.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
inline constexpr float DEFAULT_OVERSHOOT = 1.70158f;

// The eased progress for a linear progress t, clamped to [0, 1]; exactly 0 at 0 and 1 at 1.
double Evaluate(Ease ease, double t, double overshoot = DEFAULT_OVERSHOOT);

} // namespace Engine::Tweening
