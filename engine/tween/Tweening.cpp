/*
 * Builds tweens that move, turn, scale, punch and shake transforms, drive plain values or delay a
 * call, and holds the arithmetic behind them. A public function chooses a property type or a set
 * of callbacks; this is wrapped in an access object, placed in a shared tween core and handed to
 * detail::Register with a duration. The functions in detail work on numbers alone and touch no
 * target. ShakePoints draws from Random, so its result depends on the state of that generator.
 */
#include "engine/tween/Tweening.h"
#include "engine/core/Random.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace Engine::Tweening {

namespace detail {

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. NaN and the
// infinities give 0.
int RoundHalfEven(double value) {
    if (!std::isfinite(value)) return 0;
    // Converting a double outside the range of int is undefined, so large values are pinned to the
    // limits first.
    value = std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    const double floor = std::floor(value);
    const double rest = value - floor;
    double rounded = floor;
    // fmod keeps the sign of its first argument, so an odd negative floor gives -1; comparing with
    // 0 catches both signs.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0)) rounded = floor + 1;
    return static_cast<int>(std::clamp(rounded, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

namespace {
// Returns an angle equal to end modulo 360 but no more than 180 degrees from start, so it may lie
// outside 0 to 360. From 350 to 10 the difference is -340, which becomes 20, and the result is
// 370. A half turn goes the positive way whichever sign it came with.
float ShortestAngle(float start, float end) {
    double diff = std::fmod(static_cast<double>(end) - start, 360.0);
    if (diff > 180)
        diff -= 360;
    else if (diff <= -180)
        diff += 360;
    return static_cast<float>(start + diff);
}

// Directions stay in double through the chain of turns and become floats only when the points are
// written.
struct Direction {
    double x, y, z;
};
Direction Cross(Direction a, Direction b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(Direction a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
// Divides by the length, so the argument must not be zero; Deviate rejects tiny axes before
// calling it.
Direction Normalized(Direction a) {
    const double l = Length(a);
    return {a.x / l, a.y / l, a.z / l};
}

// Uniform on the unit sphere.
Direction RandomDirection() {
    // The area of a band on a sphere depends only on its height, so a uniform z with a uniform
    // angle covers it evenly. Two uniform angles would crowd the poles.
    const double z = Random::Range(-1.0f, 1.0f);
    const double phi = Random::Range(0.0f, static_cast<float>(2 * std::numbers::pi));
    const double r = std::sqrt(std::max(0.0, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// A direction at most maxDegrees away from `around`, turned about a random perpendicular axis.
Direction Deviate(Direction around, float maxDegrees) {
    Direction axis{};
    // A draw almost parallel to `around` gives a cross product near zero and no usable axis, so
    // another is taken. This needs `around` to be non-zero, which holds for the unit vectors
    // ShakePoints passes.
    do {
        axis = Cross(around, RandomDirection());
    } while (Length(axis) < 1e-6);
    axis = Normalized(axis);
    // The angle itself is uniform, not the area it sweeps, so results gather towards `around`.
    const double angle = Random::Range(0.0f, maxDegrees) * std::numbers::pi / 180;
    const Direction side = Cross(axis, around); // unit, perpendicular to both
    // Turning in the plane of `around` and side is a cosine and sine mix: 0 degrees gives
    // `around`, 90 gives side. Normalising again stops rounding errors from building up, since
    // each result feeds the next call.
    return Normalized({around.x * std::cos(angle) + side.x * std::sin(angle),
                       around.y * std::cos(angle) + side.y * std::sin(angle),
                       around.z * std::cos(angle) + side.z * std::sin(angle)});
}
} // namespace

// Each axis is resolved on its own, so one may turn forwards while another turns backwards.
Vector3 ShortestEnd(Vector3 start, Vector3 end) {
    return {ShortestAngle(start.x, end.x), ShortestAngle(start.y, end.y), ShortestAngle(start.z, end.z)};
}

// Returns segments + 1 offsets from the start value. segments must be at least 1, which Shake
// ensures; with exactly 1 the loop is skipped and both offsets stay zero, so there is no movement.
std::vector<Vector3> ShakePoints(int segments, Vector3 strength, float randomness, bool fadeOut) {
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::vector<Vector3> points(static_cast<size_t>(segments) + 1);
    Direction u = RandomDirection();
    for (int k = 1; k < segments; ++k) {
        // Reversing the last direction sends each hop back across the centre. A randomness of 0
        // keeps the hops on one line, and 180 allows any direction.
        if (k > 1) u = Deviate({-u.x, -u.y, -u.z}, randomness);
        // With four segments and fadeOut the inner points reach 0.75, 0.5 and 0.25 of the
        // strength.
        const double reach = fadeOut ? 1 - static_cast<double>(k) / segments : 1;
        points[static_cast<size_t>(k)] = {static_cast<float>(strength.x * u.x * reach),
                                          static_cast<float>(strength.y * u.y * reach),
                                          static_cast<float>(strength.z * u.z * reach)};
    }
    return points; // the first and the last are the start itself
}

// p is the progress from 0 to 1. The sine makes vibrato half swings and 1 - p shrinks them to
// nothing at the end. With vibrato 10, p = 0.05 gives 0.95 and p = 0.15 gives -0.85 times
// elasticity, so an elasticity of 0 removes the backward swings.
double PunchFactor(double p, int vibrato, float elasticity) {
    const double swing = std::sin(std::numbers::pi * vibrato * p);
    const double factor = (1 - p) * swing;
    return swing < 0 ? factor * elasticity : factor;
}

} // namespace detail

namespace {

template <class Prop>
using Access = detail::TargetAccess<Prop>;

template <class Prop>
Tween ToTarget(typename Prop::Target& target, typename Prop::Value to, float duration,
               bool shortestWay = false) {
    return detail::Register(
        std::make_shared<detail::ToTween<Access<Prop>>>(Access<Prop>(target), to, shortestWay), duration);
}

template <class Prop>
Tween Punch(typename Prop::Target& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    return detail::Register(
        std::make_shared<detail::PunchTween<Access<Prop>>>(Access<Prop>(target), punch, vibrato, elasticity),
        duration);
}

template <class Prop>
Tween Shake(typename Prop::Target& target, float duration, Vector3 strength, int vibrato, float randomness,
            bool fadeOut) {
    // Ten per second over 0.25 seconds is 2.5, which rounds to 2 segments. The lower bound covers
    // zero and negative products.
    const int segments = std::max(1, detail::RoundHalfEven(static_cast<double>(vibrato) * duration));
    return detail::Register(std::make_shared<detail::ShakeTween<Access<Prop>>>(Access<Prop>(target), segments,
                                                                               strength, randomness, fadeOut),
                            duration);
}

Vector3 Uniform(float s) {
    return {s, s, s};
}

} // namespace

Tween AnchorPos(RectTransform& target, Vector2 to, float duration) {
    return ToTarget<Properties::AnchoredPosition>(target, to, duration);
}
Tween Move(Transform& target, Vector3 to, float duration) {
    return ToTarget<Properties::Position>(target, to, duration);
}
Tween LocalMove(Transform& target, Vector3 to, float duration) {
    return ToTarget<Properties::LocalPosition>(target, to, duration);
}
// The final true asks for the shorter way round, so going from 350 to 10 turns 20 degrees
// forwards, not 340 back.
Tween Rotate(Transform& target, Vector3 to, float duration) {
    return ToTarget<Properties::EulerAngles>(target, to, duration, true);
}
Tween LocalRotate(Transform& target, Vector3 to, float duration) {
    return ToTarget<Properties::LocalEulerAngles>(target, to, duration, true);
}
Tween Scale(Transform& target, Vector3 to, float duration) {
    return ToTarget<Properties::LocalScale>(target, to, duration);
}
Tween Scale(Transform& target, float to, float duration) {
    return Scale(target, Uniform(to), duration);
}

Tween PunchPosition(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    // The rect transform must be tested for first, since it is also a Transform and would
    // otherwise be moved by its local position.
    if (auto* rect = dynamic_cast<RectTransform*>(&target))
        return Punch<Properties::AnchoredPosition>(*rect, punch, duration, vibrato, elasticity);
    return Punch<Properties::LocalPosition>(target, punch, duration, vibrato, elasticity);
}
Tween PunchRotation(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch<Properties::LocalEulerAngles>(target, punch, duration, vibrato, elasticity);
}
Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch<Properties::LocalScale>(target, punch, duration, vibrato, elasticity);
}

Tween ShakePosition(Transform& target, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    if (auto* rect = dynamic_cast<RectTransform*>(&target))
        return Shake<Properties::AnchoredPosition>(*rect, duration, strength, vibrato, randomness, fadeOut);
    return Shake<Properties::LocalPosition>(target, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakePosition(Transform& target, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakePosition(target, duration, Uniform(strength), vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform& target, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    return Shake<Properties::LocalEulerAngles>(target, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform& target, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeRotation(target, duration, Uniform(strength), vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform& target, float duration, Vector3 strength, int vibrato, float randomness,
                 bool fadeOut) {
    return Shake<Properties::LocalScale>(target, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform& target, float duration, float strength, int vibrato, float randomness,
                 bool fadeOut) {
    return ShakeScale(target, duration, Uniform(strength), vibrato, randomness, fadeOut);
}

Tween Float(Owner owner, float from, float to, float duration, std::function<void(float)> onValue) {
    using A = detail::FunctionAccess<float>;
    // The getter holds its own copy of `from`, because it is read at the first pass, after this
    // call has returned.
    return detail::Register(std::make_shared<detail::ToTween<A>>(
                                A(
                                    std::move(owner), [from] { return from; }, std::move(onValue)),
                                to),
                            duration);
}

Tween Int(Owner owner, int from, int to, float duration, std::function<void(int)> onValue) {
    using A = detail::FunctionAccess<int>;
    return detail::Register(std::make_shared<detail::ToTween<A>>(
                                A(
                                    std::move(owner), [from] { return from; }, std::move(onValue)),
                                to),
                            duration);
}

Tween DelayedCall(Owner owner, float seconds, std::function<void()> fn) {
    // The waiting is done by the delay of a zero-length tween, and fn is its completion callback,
    // so fn does not run if the owner goes first. Both fields are set before Register, which takes
    // over the pointer.
    auto core = std::make_shared<detail::CallTween>(std::move(owner));
    core->delay = std::max(0.0f, seconds);
    core->onComplete = std::move(fn);
    return detail::Register(std::move(core), 0);
}

} // namespace Engine::Tweening
