/*
 * Gives tween code one uniform way to reach a property: a stateless type with a Target, a Value
 * and static Get and Set, chosen as a template argument. The transform properties are plain
 * structs with a fixed target type, while the colour, alpha and fill ones are templates that
 * accept a type only if it meets the matching concept. Get reads the live target and Set goes
 * through its setter, so no value is kept here between passes.
 */
#pragma once
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"

#include <concepts>

// One small type per tweened property: the target type, the value type, and how to read and write it.
namespace Engine::Tweening::Properties {

// The reader is checked on a non-const reference, so a type whose Color() is not const also
// qualifies; this is why the templated Get functions take a non-const target.
template <class T>
concept HasColor = std::derived_from<T, Object> && requires(T& t, Engine::Color v) {
    { t.Color() } -> std::convertible_to<Engine::Color>;
    t.SetColor(v);
};
template <class T>
concept HasAlpha = std::derived_from<T, Object> && requires(T& t, float v) {
    { t.Alpha() } -> std::convertible_to<float>;
    t.SetAlpha(v);
};
template <class T>
concept HasFillAmount = std::derived_from<T, Object> && requires(T& t, float v) {
    { t.FillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(v);
};

struct LocalPosition {
    using Target = Transform;
    using Value = Vector3;
    static Value Get(const Target& t) { return t.LocalPosition(); }
    static void Set(Target& t, Value v) { t.SetLocalPosition(v); }
};

struct Position {
    using Target = Transform;
    using Value = Vector3;
    static Value Get(const Target& t) { return t.Position(); }
    static void Set(Target& t, Value v) { t.SetPosition(v); }
};

struct LocalEulerAngles {
    using Target = Transform;
    using Value = Vector3;
    static Value Get(const Target& t) { return t.LocalEulerAngles(); }
    static void Set(Target& t, Value v) { t.SetLocalEulerAngles(v); }
};

struct EulerAngles {
    using Target = Transform;
    using Value = Vector3;
    static Value Get(const Target& t) { return t.EulerAngles(); }
    static void Set(Target& t, Value v) { t.SetEulerAngles(v); }
};

struct LocalScale {
    using Target = Transform;
    using Value = Vector3;
    static Value Get(const Target& t) { return t.LocalScale(); }
    static void Set(Target& t, Value v) { t.SetLocalScale(v); }
};

// The value has two components, so a tween through this type drives x and y only.
struct AnchoredPosition {
    using Target = RectTransform;
    using Value = Vector2;
    static Value Get(const Target& t) { return t.AnchoredPosition(); }
    static void Set(Target& t, Value v) { t.SetAnchoredPosition(v); }
};

// The alpha of a coloured target (an image or a text); the other channels are left as they are.
template <HasColor T>
struct ColorAlpha {
    using Target = T;
    using Value = float;
    // The concept promises only something convertible to a Color, so the cast makes it one before
    // its alpha is read.
    static Value Get(Target& t) { return static_cast<Engine::Color>(t.Color()).a; }
    static void Set(Target& t, Value v) {
        // The colour is read afresh on each write, so red, green and blue changes made elsewhere
        // during a tween survive.
        Engine::Color c = t.Color();
        c.a = v;
        t.SetColor(c);
    }
};

// A type that also meets HasColor is faded through ColorAlpha instead, because the Fade overload
// that uses this one excludes it.
template <HasAlpha T>
struct Alpha {
    using Target = T;
    using Value = float;
    static Value Get(Target& t) { return t.Alpha(); }
    static void Set(Target& t, Value v) { t.SetAlpha(v); }
};

template <HasFillAmount T>
struct FillAmount {
    using Target = T;
    using Value = float;
    static Value Get(Target& t) { return t.FillAmount(); }
    static void Set(Target& t, Value v) { t.SetFillAmount(v); }
};

} // namespace Engine::Tweening::Properties
