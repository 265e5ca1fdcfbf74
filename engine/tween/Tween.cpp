#include "engine/tween/Tween.h"
#include "engine/core/Time.h"
#include "engine/core/UnhandledErrors.h"

#include <algorithm>
#include <vector>

namespace Engine::Tweening {
namespace {

using detail::Status;
using detail::TweenCore;

// Time sums of frame deltas land a hair short of round durations; this much counts as reached.
constexpr double TIME_EPSILON = 1e-6;

struct Registry {
    std::vector<std::shared_ptr<TweenCore>> tweens;  // creation order
    std::vector<std::shared_ptr<TweenCore>> cleared; // cleared during a pass, released after it
    bool inPass = false;
    uint64_t generation = 0;
};
Registry& R() {
    static Registry r;
    return r;
}

bool Reached(double elapsed, double target) {
    return elapsed + TIME_EPSILON >= target;
}

void Kill(TweenCore& t) {
    if (!t.IsFinished()) t.status = Status::Removed;
}

// A failure of the tween's own work (reading or writing the property) ends the tween.
template <class F>
bool RunPart(TweenCore& t, F&& fn) {
    if (UnhandledErrors::Guard("tween", fn)) return true;
    Kill(t);
    return false;
}

// A callback is its own flow: its failure is reported and the tween goes on.
void RunCallback(const char* where, const std::function<void()>& fn) {
    if (!fn) return;
    auto copy = fn; // the callback may replace itself
    UnhandledErrors::Guard(where, copy);
}

void Step(TweenCore& t, double scaledDelta, double unscaledDelta) {
    if (t.IsFinished()) return;
    if (!t.IsAlive()) {
        t.status = Status::Removed;
        return;
    }
    if (t.paused) return;
    const double delta = t.ignoreTimeScale ? unscaledDelta : scaledDelta;

    bool first = false;
    switch (t.status) {
    case Status::NotStarted:
        // The first pass counts no time: the tween was made since the last one.
        if (t.delay > 0 && !Reached(0, t.delay)) {
            t.status = Status::Delayed;
            return;
        }
        first = true;
        break;
    case Status::Delayed:
        t.delayElapsed += delta;
        if (!Reached(t.delayElapsed, t.delay)) return;
        first = true;
        break;
    case Status::Running:
        t.elapsed += delta;
        break;
    default:
        return;
    }

    if (first) {
        if (!RunPart(t, [&] { t.Capture(); }) || t.IsFinished()) return;
        t.status = Status::Running;
        t.elapsed = 0;
    }

    const bool atEnd = t.duration <= 0 || Reached(t.elapsed, t.duration);
    const double eased = atEnd ? 1.0 : Evaluate(t.ease, t.elapsed / t.duration, t.overshoot);
    if (!RunPart(t, [&] { t.Apply(eased, atEnd); })) return;
    if (t.status != Status::Running) return; // killed by its own setter
    RunCallback("tween OnUpdate", t.onUpdate);
    if (!atEnd || t.status != Status::Running) return; // killed in OnUpdate
    t.status = Status::Done;
    RunCallback("tween OnComplete", t.onComplete);
}

void Sweep() {
    auto& r = R();
    std::vector<std::shared_ptr<TweenCore>> finished;
    std::erase_if(r.tweens, [&](const std::shared_ptr<TweenCore>& t) {
        if (!t->IsFinished()) return false;
        finished.push_back(t);
        return true;
    });
    auto cleared = std::move(r.cleared);
    r.cleared.clear();
    for (auto& t : finished)
        t->Release();
    for (auto& t : cleared)
        t->Release();
}

} // namespace

// ---- handle ----

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (_core) {
        _core->ease = ease;
        _core->overshoot = overshoot;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (_core && _core->status <= Status::Delayed) _core->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (_core && !_core->IsFinished()) _core->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (_core && !_core->IsFinished()) _core->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (_core) _core->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::SetLink(Owner owner) {
    if (_core && !_core->IsFinished()) _core->link = std::make_unique<Owner>(std::move(owner));
    return *this;
}

void Tween::Pause() {
    if (_core && !_core->IsFinished()) _core->paused = true;
}

void Tween::Play() {
    if (_core && !_core->IsFinished()) _core->paused = false;
}

void Tween::Kill() {
    if (_core) Tweening::Kill(*_core);
}

bool Tween::IsActive() const {
    return _core && !_core->IsFinished() && _core->IsAlive();
}

bool Tween::IsPlaying() const {
    return IsActive() && !_core->paused;
}

bool Tween::IsComplete() const {
    return _core && _core->status == Status::Done;
}

// ---- registry ----

Tween detail::Register(std::shared_ptr<TweenCore> core, double duration) {
    core->duration = std::max(0.0, duration);
    R().tweens.push_back(core);
    return Tween(std::move(core));
}

int KillTarget(const Object& target) {
    int killed = 0;
    for (auto& t : R().tweens)
        if (!t->IsFinished() && t->Targets(target)) {
            t->status = Status::Removed;
            ++killed;
        }
    return killed;
}

size_t ActiveCount() {
    return static_cast<size_t>(std::count_if(R().tweens.begin(), R().tweens.end(),
                                             [](auto& t) { return !t->IsFinished() && t->IsAlive(); }));
}

void RunPhase() {
    auto& r = R();
    const double scaled = Time::DeltaTime();
    const double unscaled = Time::UnscaledDeltaTime();
    const uint64_t generation = r.generation;
    // Tweens made during the pass are appended past `count` and get their first pass next frame.
    const size_t count = r.tweens.size();
    r.inPass = true;
    for (size_t i = 0; i < count && i < r.tweens.size() && r.generation == generation; ++i) {
        auto t = r.tweens[i]; // keeps it alive while its callbacks run
        Step(*t, scaled, unscaled);
    }
    r.inPass = false;
    Sweep();
}

void Reset() {
    auto& r = R();
    ++r.generation;
    auto all = std::move(r.tweens);
    r.tweens.clear();
    for (auto& t : all)
        t->status = Status::Removed;
    if (r.inPass) {
        // A callback of one of them may be running: release them after the pass.
        r.cleared.insert(r.cleared.end(), all.begin(), all.end());
        return;
    }
    for (auto& t : all)
        t->Release();
}

} // namespace Engine::Tweening
