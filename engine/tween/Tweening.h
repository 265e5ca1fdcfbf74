#pragma once
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenMotions.h"
#include "engine/tween/TweenProperties.h"

#include <functional>
#include <memory>
#include <type_traits>

// Tweens of components and of plain values. Nothing happens inside the creating call: the tween's first
// pass comes in the next tween phase to begin after it (so a tween made in a tween callback waits a frame),
// after its delay, and takes the start value; each later pass adds the frame's delta. Tweens step in
// creation order. A tween ends, without completing, with its target, its owner and its link.
namespace Engine::Tweening {

// ---- of a target ----

// The alpha of an image or a text.
template <Properties::HasColor T>
Tween Fade(T& target, float to, float duration) {
    using A = detail::TargetAccess<Properties::ColorAlpha<T>>;
    return detail::Register(std::make_shared<detail::ToTween<A>>(A(target), to), duration);
}

// The alpha of a canvas group.
template <Properties::HasAlpha T>
requires(!Properties::HasColor<T>) Tween Fade(T& target, float to, float duration) {
    using A = detail::TargetAccess<Properties::Alpha<T>>;
    return detail::Register(std::make_shared<detail::ToTween<A>>(A(target), to), duration);
}

// The fill amount of an image.
template <Properties::HasFillAmount T>
Tween Fill(T& target, float to, float duration) {
    using A = detail::TargetAccess<Properties::FillAmount<T>>;
    return detail::Register(std::make_shared<detail::ToTween<A>>(A(target), to), duration);
}

Tween AnchorPos(RectTransform& target, Vector2 to, float duration);
Tween Move(Transform& target, Vector3 to, float duration);
Tween LocalMove(Transform& target, Vector3 to, float duration);
// Euler angles in degrees; each axis takes the shorter way round, and the last pass sets `to` as given.
Tween Rotate(Transform& target, Vector3 to, float duration);
Tween LocalRotate(Transform& target, Vector3 to, float duration);
// The local scale.
Tween Scale(Transform& target, Vector3 to, float duration);
Tween Scale(Transform& target, float to, float duration);

// ---- punch and shake: around the start value, ending exactly on it ----
// Position means the local position, or for a rect transform its anchored position (x and y).
// Rotation means the local Euler angles, scale the local scale.

Tween PunchPosition(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

// max(1, round(vibrato x duration)) segments to random points, each direction within `randomness` degrees
// of the reverse of the one before; with fadeOut the reach shrinks linearly to zero.
Tween ShakePosition(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakePosition(Transform& target, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeRotation(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeRotation(Transform& target, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeScale(Transform& target, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakeScale(Transform& target, float duration, float strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);

// ---- virtual tweens, bound to an owner ----

// From getter() at the first pass to `end`; the value type is the getter's (float, double, int, Vector2,
// Vector3 or Color). Integers round halves to even.
template <class Getter, class Setter>
requires detail::Tweenable<std::decay_t<std::invoke_result_t<Getter&>>> &&
    std::invocable<Setter&, std::decay_t<std::invoke_result_t<Getter&>>>
        Tween To(Owner owner, Getter getter, Setter setter, std::decay_t<std::invoke_result_t<Getter&>> end,
                 float duration) {
    using T = std::decay_t<std::invoke_result_t<Getter&>>;
    using A = detail::FunctionAccess<T>;
    return detail::Register(
        std::make_shared<detail::ToTween<A>>(A(std::move(owner), std::function<T()>(std::move(getter)),
                                               std::function<void(T)>(std::move(setter))),
                                             end),
        duration);
}

// From `from` to `to`, giving each value to onValue (which may be empty: a plain timer).
Tween Float(Owner owner, float from, float to, float duration, std::function<void(float)> onValue = {});
Tween Int(Owner owner, int from, int to, float duration, std::function<void(int)> onValue = {});
// Calls fn once, `seconds` after the tween's first frame.
Tween DelayedCall(Owner owner, float seconds, std::function<void()> fn);

} // namespace Engine::Tweening
