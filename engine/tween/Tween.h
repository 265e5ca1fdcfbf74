#pragma once
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

namespace Engine::Tweening {

// Whose life a tween is bound to: a scene object or component, or any shared_ptr-held object. When it dies
// the tween is killed silently at its next pass.
class Owner {
public:
    Owner(const Object& owner) : _token(owner) {}
    template <class T>
    Owner(const std::shared_ptr<T>& owner) : _token(std::weak_ptr<const void>(owner)) {
        if (!owner) throw std::invalid_argument("A tween owner must not be null.");
    }
    bool IsAlive() const { return _token.IsAlive(); }

private:
    OwnerToken _token;
};

// A start value given with SetFrom.
using FromValue = std::variant<float, int, double, Vector2, Vector3, Color>;

namespace detail {

enum class Status { NotStarted, Delayed, Running, Done, Removed };

// The state of one tween. The typed part (what is tweened and how) lives in the derived classes.
class TweenCore {
public:
    virtual ~TweenCore() = default;
    TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // True while the target (or, for a virtual tween, the owner) is alive.
    virtual bool IsTargetAlive() const = 0;
    // Whether this component is the tween's target (for KillTarget); never for virtual tweens.
    virtual bool Targets(const Object&) const { return false; }
    // Takes the start value; called once, by the first pass.
    virtual void Capture() = 0;
    // Applies the value for an eased progress; atEnd sets the end value exactly.
    virtual void Apply(double eased, bool atEnd) = 0;
    // Throws std::invalid_argument when the value does not fit the tweened property.
    virtual void SetFrom(const FromValue& value) = 0;
    // Drops everything the tween holds once it is finished (breaks cycles through captured handles).
    virtual void Release() {
        onUpdate = nullptr;
        onComplete = nullptr;
        link.reset();
    }

    bool IsAlive() const { return IsTargetAlive() && (!link || link->IsAlive()); }
    bool IsFinished() const { return status == Status::Done || status == Status::Removed; }

    Status status = Status::NotStarted;
    bool paused = false;
    bool ignoreTimeScale = false;
    double duration = 0;
    double delay = 0;
    double elapsed = 0;
    double delayElapsed = 0;
    Ease ease = DEFAULT_EASE;
    double overshoot = DEFAULT_OVERSHOOT;
    std::unique_ptr<Owner> link;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

} // namespace detail

// A handle to a tween. Copies refer to the same tween; a handle stays queryable after the tween ends.
// An empty handle reads inactive and ignores every call.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

    Tween& SetEase(Ease ease, float overshoot = DEFAULT_OVERSHOOT);
    // Seconds before the first pass; counted from the tween's first frame.
    Tween& SetDelay(float seconds);
    // The start value, used instead of the target's value at the first pass.
    template <class V>
    Tween& SetFrom(const V& value) {
        if (_core && _core->status <= detail::Status::Delayed) _core->SetFrom(FromValue(value));
        return *this;
    }
    // Runs after every pass that applies a value, the last one included.
    Tween& OnUpdate(std::function<void()> fn);
    // Runs once, after the pass that reaches the end; never after Kill.
    Tween& OnComplete(std::function<void()> fn);
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // Binds the tween to another object's life as well as its target's.
    Tween& SetLink(Owner owner);

    void Pause();
    void Play();
    // Stops the tween where it is; OnComplete never runs.
    void Kill();

    // Neither complete nor killed, and its target and link alive.
    bool IsActive() const;
    // Active and not paused; a tween waiting out its delay counts as playing.
    bool IsPlaying() const;
    bool IsComplete() const;
    explicit operator bool() const { return _core != nullptr; }
    friend bool operator==(const Tween& a, const Tween& b) { return a._core == b._core; }

private:
    std::shared_ptr<detail::TweenCore> _core;
};

// Kills, without completing them, the tweens whose target is this component (a Transform's tweens include
// its anchored-position tweens). Returns how many were killed.
int KillTarget(const Object& target);
// Tweens neither complete nor killed.
size_t ActiveCount();

// The frame loop's side: one pass over the tweens (the tween phase of a frame), and clearing them all
// (shutdown and tests).
void RunPhase();
void Reset();

namespace detail {
// Puts a new tween at the end of the list and returns its handle.
Tween Register(std::shared_ptr<TweenCore> core, double duration);
} // namespace detail

} // namespace Engine::Tweening
