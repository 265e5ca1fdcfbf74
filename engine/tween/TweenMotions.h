/*
 * Supplies the motions that the tween pass drives, each built from two parts: an access that reads
 * and writes the value and knows whether it is still alive, and a motion that computes what to
 * write. ValueOps gives the blending and the SetFrom conversion for each value type. Capture must
 * run before Apply, because it fixes the start value and whatever is derived from it. Apply works
 * from that stored start and does not read the value back, so offsets do not pile up from pass to
 * pass, and changes made elsewhere in between are overwritten.
 */
#pragma once
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

// How a tween moves its value: to an end value, punched or shaken around its start. Each motion is a
// TweenCore over an access (a property of a target, or a getter and setter bound to an owner).
namespace Engine::Tweening::detail {

int RoundHalfEven(double value);

// Shifts each angle of `end` by whole turns so that end - start lies in (-180, 180].
Vector3 ShortestEnd(Vector3 start, Vector3 end);

// Offsets of a shake: points[0] and points[segments] are zero; point k lies at
// strength x (1 - k/N) x u_k (without fading, strength x u_k), each u_k within `randomness` degrees of
// -u_(k-1).
std::vector<Vector3> ShakePoints(int segments, Vector3 strength, float randomness, bool fadeOut);

// Punch offset factor for an eased progress p: (1 - p) sin(pi vibrato p), backward swings times elasticity.
double PunchFactor(double p, int vibrato, float elasticity);

// Left without a body, so a type that has no specialisation fails Tweenable rather than getting
// some default behaviour.
template <class T>
struct ValueOps;

template <>
struct ValueOps<float> {
    // e is not clamped: Back and Elastic curves go outside [0, 1], and the value must be free to
    // pass its ends.
    static float Lerp(float a, float b, double e) { return static_cast<float>(a + (double(b) - a) * e); }
    static float Convert(const FromValue& v) {
        if (auto* f = std::get_if<float>(&v)) return *f;
        if (auto* d = std::get_if<double>(&v)) return static_cast<float>(*d);
        if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
        throw std::invalid_argument("SetFrom: this tween takes a number.");
    }
};

template <>
struct ValueOps<double> {
    static double Lerp(double a, double b, double e) { return a + (b - a) * e; }
    static double Convert(const FromValue& v) { return ValueOps<float>::Convert(v); }
};

template <>
struct ValueOps<int> {
    // Subtracting in double keeps two far-apart ints from overflowing.
    static int Lerp(int a, int b, double e) { return RoundHalfEven(a + (double(b) - a) * e); }
    static int Convert(const FromValue& v) {
        if (auto* i = std::get_if<int>(&v)) return *i;
        if (auto* f = std::get_if<float>(&v)) return RoundHalfEven(*f);
        if (auto* d = std::get_if<double>(&v)) return RoundHalfEven(*d);
        throw std::invalid_argument("SetFrom: this tween takes a number.");
    }
};

template <>
struct ValueOps<Vector2> {
    static Vector2 Lerp(Vector2 a, Vector2 b, double e) {
        return {ValueOps<float>::Lerp(a.x, b.x, e), ValueOps<float>::Lerp(a.y, b.y, e)};
    }
    static Vector2 Convert(const FromValue& v) {
        if (auto* p = std::get_if<Vector2>(&v)) return *p;
        // A 3-vector is accepted for a planar value, and its z is dropped.
        if (auto* p = std::get_if<Vector3>(&v)) return {p->x, p->y};
        throw std::invalid_argument("SetFrom: this tween takes a 2-vector.");
    }
};

template <>
struct ValueOps<Vector3> {
    static Vector3 Lerp(Vector3 a, Vector3 b, double e) {
        return {ValueOps<float>::Lerp(a.x, b.x, e), ValueOps<float>::Lerp(a.y, b.y, e),
                ValueOps<float>::Lerp(a.z, b.z, e)};
    }
    static Vector3 Convert(const FromValue& v) {
        if (auto* p = std::get_if<Vector3>(&v)) return *p;
        // A single number fills all three axes, so 2 becomes {2, 2, 2}, which suits a uniform
        // scale. A Vector2 is refused, as it leaves z open.
        if (std::holds_alternative<float>(v) || std::holds_alternative<double>(v) ||
            std::holds_alternative<int>(v)) {
            const float s = ValueOps<float>::Convert(v);
            return {s, s, s};
        }
        throw std::invalid_argument("SetFrom: this tween takes a 3-vector.");
    }
};

template <>
struct ValueOps<Color> {
    static Color Lerp(Color a, Color b, double e) {
        return {ValueOps<float>::Lerp(a.r, b.r, e), ValueOps<float>::Lerp(a.g, b.g, e),
                ValueOps<float>::Lerp(a.b, b.b, e), ValueOps<float>::Lerp(a.a, b.a, e)};
    }
    static Color Convert(const FromValue& v) {
        if (auto* c = std::get_if<Color>(&v)) return *c;
        throw std::invalid_argument("SetFrom: this tween takes a colour.");
    }
};

// The results must be exactly T; one that merely converts to T is refused.
template <class T>
concept Tweenable = requires(T a, T b, double e, const FromValue& v) {
    { ValueOps<T>::Lerp(a, b, e) } -> std::same_as<T>;
    { ValueOps<T>::Convert(v) } -> std::same_as<T>;
};

// Punches and shakes compute their offsets as Vector3 and leave it to these overloads to fit them
// to the tweened type.
inline Vector3 AddOffset(Vector3 v, Vector3 o) {
    return v + o;
}
// Planar values (anchored positions) take the x and y of an offset.
inline Vector2 AddOffset(Vector2 v, Vector3 o) {
    return {v.x + o.x, v.y + o.y};
}

// A property of a target component, held weakly.
template <class Prop>
class TargetAccess {
public:
    using Value = typename Prop::Value;
    explicit TargetAccess(typename Prop::Target& target) : _target(target) {}
    bool IsAlive() const { return static_cast<bool>(_target); }
    bool Targets(const Object& o) const { return _target.IsSameAs(&o); }
    // Get and Set use the target without a check, so IsAlive() must have been true just before;
    // Step asks at its start.
    Value Get() const { return Prop::Get(*_target); }
    void Set(const Value& v) const { Prop::Set(*_target, v); }
    // Nothing to drop: the target is held weakly and there are no functions that could capture a
    // handle.
    void Release() {}

private:
    Ref<typename Prop::Target> _target;
};

// A virtual value: a getter and a setter, alive as long as their owner.
template <class T>
class FunctionAccess {
public:
    using Value = T;
    FunctionAccess(Owner owner, std::function<T()> get, std::function<void(T)> set)
        : _owner(std::move(owner)), _get(std::move(get)), _set(std::move(set)) {}
    bool IsAlive() const { return _owner.IsAlive(); }
    bool Targets(const Object&) const { return false; }
    // With no getter the start is a value-initialised T, for example 0 for a number.
    Value Get() const { return _get ? _get() : Value{}; }
    void Set(const Value& v) const {
        if (_set) _set(v);
    }
    // The functions may capture handles that lead back to this tween, so they must go for it to be
    // freed. The owner stays, so IsAlive() still answers.
    void Release() {
        _get = nullptr;
        _set = nullptr;
    }

private:
    Owner _owner;
    std::function<T()> _get;
    std::function<void(T)> _set;
};

template <class Access>
class AccessTween : public TweenCore {
public:
    explicit AccessTween(Access access) : _access(std::move(access)) {}
    bool IsTargetAlive() const override { return _access.IsAlive(); }
    bool Targets(const Object& o) const override { return _access.Targets(o); }
    void Release() override {
        // The base call must stay: it drops the callbacks and the link, while the access only
        // knows its own functions.
        TweenCore::Release();
        _access.Release();
    }

protected:
    using Value = typename Access::Value;
    // A value from SetFrom wins, and the access is then not read at all. Otherwise the read
    // happens in Capture, after any delay, so changes made during the delay count.
    Value StartValue() const { return _from ? *_from : _access.Get(); }
    // Converts at once, so a value of the wrong type throws at the SetFrom call rather than in a
    // later pass, and an earlier start value is kept.
    void SetFrom(const FromValue& v) override { _from = ValueOps<Value>::Convert(v); }

    Access _access;
    std::optional<Value> _from;
};

// start + (end - start) x ease; with shortestWay, angles take the short way round.
template <class Access>
class ToTween final : public AccessTween<Access> {
    using Base = AccessTween<Access>;
    using typename Base::Value;

public:
    ToTween(Access access, Value end, bool shortestWay = false)
        : Base(std::move(access)), _end(end), _shortestWay(shortestWay) {}

    void Capture() override {
        _start = this->StartValue();
        // The path may end whole turns away from _end. From 350 to 10 degrees the short way, _path
        // is 370, so half way writes 360 and not 180.
        _path = _end;
        // ShortestEnd takes only Vector3, so the call is compiled for that type alone; for others
        // the flag has no effect.
        if constexpr (std::is_same_v<Value, Vector3>)
            if (_shortestWay) _path = ShortestEnd(_start, _end);
    }
    void Apply(double eased, bool atEnd) override {
        // The last write uses _end itself, which avoids rounding and removes the extra turns _path
        // may hold.
        this->_access.Set(atEnd ? _end : ValueOps<Value>::Lerp(_start, _path, eased));
    }

private:
    Value _end;
    Value _start{};
    Value _path{};
    bool _shortestWay;
};

template <class Access>
class PunchTween final : public AccessTween<Access> {
    using Base = AccessTween<Access>;
    using typename Base::Value;

public:
    PunchTween(Access access, Vector3 punch, int vibrato, float elasticity)
        : Base(std::move(access)), _punch(punch), _vibrato(vibrato), _elasticity(elasticity) {}

    // The start is both the centre of the punch and the value it returns to, so a value from
    // SetFrom is also where the target ends up.
    void Capture() override { _start = this->StartValue(); }
    void Apply(double eased, bool atEnd) override {
        // Writes the stored start itself, so no remainder of the swing is left behind.
        if (atEnd) {
            this->_access.Set(_start);
            return;
        }
        this->_access.Set(
            AddOffset(_start, _punch * static_cast<float>(PunchFactor(eased, _vibrato, _elasticity))));
    }

private:
    Value _start{};
    Vector3 _punch;
    int _vibrato;
    float _elasticity;
};

template <class Access>
class ShakeTween final : public AccessTween<Access> {
    using Base = AccessTween<Access>;
    using typename Base::Value;

public:
    ShakeTween(Access access, int segments, Vector3 strength, float randomness, bool fadeOut)
        : Base(std::move(access)), _segments(segments), _strength(strength), _randomness(randomness),
          _fadeOut(fadeOut) {}

    void Capture() override {
        _start = this->StartValue();
        // The points are drawn once per tween; later passes only move along them, which keeps the
        // path continuous.
        _points = ShakePoints(_segments, _strength, _randomness, _fadeOut);
    }
    void Apply(double eased, bool atEnd) override {
        if (atEnd) {
            this->_access.Set(_start);
            return;
        }
        // An overshooting curve would index outside _points, so progress is clamped here. With 4
        // segments, 0.6 gives along = 2.4, k = 2 and a blend of 0.4 between points 2 and 3.
        const double along = std::clamp(eased, 0.0, 1.0) * _segments;
        // At progress 1, along equals _segments, and k + 1 would run past the last point without
        // this limit. _segments must be at least 1, or k becomes -1.
        const int k = std::min(static_cast<int>(along), _segments - 1);
        const Vector3 offset = ValueOps<Vector3>::Lerp(_points[k], _points[k + 1], along - k);
        this->_access.Set(AddOffset(_start, offset));
    }

private:
    Value _start{};
    std::vector<Vector3> _points;
    int _segments;
    Vector3 _strength;
    float _randomness;
    bool _fadeOut;
};

// A call after a delay: no value, just the end.
class CallTween final : public TweenCore {
public:
    explicit CallTween(Owner owner) : _owner(std::move(owner)) {}
    // When the owner dies, Step marks the tween removed before any callback, so the delayed call
    // does not happen.
    bool IsTargetAlive() const override { return _owner.IsAlive(); }
    void Capture() override {}
    // Writes nothing: Step still counts the time and runs the callbacks, and those are the whole
    // effect of this tween.
    void Apply(double, bool) override {}
    void SetFrom(const FromValue&) override {
        // Thrown straight to whoever called SetFrom on the handle, as long as the tween has not
        // started running.
        throw std::invalid_argument("SetFrom: a delayed call has no value.");
    }

private:
    Owner _owner;
};

} // namespace Engine::Tweening::detail
