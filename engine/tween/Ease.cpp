/*
 * Turns linear progress into eased progress with stateless formulas. Evaluate answers both ends
 * itself and passes only values strictly between 0 and 1 to Curve, which picks the formula. The
 * ends need this because some formulas miss them: InExpo would give 2^-10 at 0, not 0.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Tweening {
namespace {

constexpr double PI = std::numbers::pi;
constexpr double ELASTIC_PERIOD = 0.3;

double InPower(double t, int n) {
    return std::pow(t, n);
}
double OutPower(double t, int n) {
    return 1 - std::pow(1 - t, n);
}
// The halves meet at 0.5. For n = 3, t = 0.25 gives 4 x 0.015625 = 0.0625 and t = 0.75 gives 1 -
// 0.125 / 2 = 0.9375.
double InOutPower(double t, int n) {
    return t < 0.5 ? std::pow(2.0, n - 1) * std::pow(t, n) : 1 - std::pow(-2 * t + 2, n) / 2;
}

// Four parabolas, each centred by the shift of t on its own low point: 0, 0.75, 0.9375 and
// 0.984375. Since n1 is d1 squared, neighbouring arcs meet at exactly 1, first at t = 1 / d1.
double OutBounce(double t) {
    constexpr double n1 = 7.5625;
    constexpr double d1 = 2.75;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5 / d1;
        return n1 * t * t + 0.75;
    }
    if (t < 2.5 / d1) {
        t -= 2.25 / d1;
        return n1 * t * t + 0.9375;
    }
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

// Amplitude below 1 cannot reach the end value; it is raised to 1 and the phase shift adjusted.
struct ElasticShape {
    double amplitude;
    double shift;
};
ElasticShape Elastic(double amplitude) {
    if (amplitude < 1) return {1, ELASTIC_PERIOD / 4};
    // The shift makes the sine -1 / amplitude at time 0, so OutElastic starts at -1 + 1 = 0.
    // Amplitude 2 gives asin(0.5) = pi / 6 and a shift of 0.025. The branch above keeps the asin
    // argument within its range.
    return {amplitude, ELASTIC_PERIOD / (2 * PI) * std::asin(1 / amplitude)};
}

double InElastic(double t, double amplitude) {
    auto [a, s] = Elastic(amplitude);
    t -= 1;
    return -(a * std::pow(2, 10 * t) * std::sin((t - s) * (2 * PI) / ELASTIC_PERIOD));
}
double OutElastic(double t, double amplitude) {
    auto [a, s] = Elastic(amplitude);
    return a * std::pow(2, -10 * t) * std::sin((t - s) * (2 * PI) / ELASTIC_PERIOD) + 1;
}
double InOutElastic(double t, double amplitude) {
    auto [a, s] = Elastic(amplitude);
    // Time now runs from -1 to 1. At 0 the wave is -1 / a, so both halves give 0.5 and join
    // without a jump.
    t = 2 * t - 1;
    const double wave = std::sin((t - s) * (2 * PI) / ELASTIC_PERIOD);
    if (t < 0) return -0.5 * a * std::pow(2, 10 * t) * wave;
    return 0.5 * a * std::pow(2, -10 * t) * wave + 1;
}

double Curve(Ease ease, double t, double s) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * PI / 2);
    case Ease::OutSine:
        return std::sin(t * PI / 2);
    case Ease::InOutSine:
        return -(std::cos(PI * t) - 1) / 2;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        return std::pow(2, 10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                       : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack:
        // Dips below 0 before rising: with s = 1.70158, t = 0.5 gives about -0.088. Callers must
        // accept results outside [0, 1].
        return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
        const double u = t - 1;
        return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
        const double c = s * 1.525;
        if (t < 0.5) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
        const double u = 2 * t - 2;
        return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic:
        return InElastic(t, s);
    case Ease::OutElastic:
        return OutElastic(t, s);
    case Ease::InOutElastic:
        return InOutElastic(t, s);
    case Ease::InBounce:
        // The OutBounce curve turned by half a turn, so the small bounces come first.
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator, which then eases linearly.
    return t;
}

} // namespace

double Evaluate(Ease ease, double t, double overshoot) {
    // Negated because NaN fails every comparison; t <= 0 would let it through to Curve.
    if (!(t > 0)) return 0; // NaN included
    if (t >= 1) return 1;
    return Curve(ease, t, overshoot);
}

} // namespace Engine::Tweening
