/*
 * Counts one turn by running a linear tween from 0 to the turn's time, in as many seconds. Each
 * tween step raises OnUpdate with the elapsed and total time, and completion raises OnEnd. The
 * constructor just registers the handlers; RestartTimer begins the count.
 */
#include "matches/MatchTimer.h"
#include "engine/tween/Tweening.h"
#include "foundation/AudioManager.h"

namespace {
void AlertSound(bool play) {
    if (!AudioManager::HasInstance()) return;
    if (play)
        AudioManager::Instance().PlayTimerAlertSFX();
    else
        AudioManager::Instance().StopTimerAlertSFX();
}
} // namespace

MatchTimer::MatchTimer(const Engine::Object& owner, float time, std::function<void(float, float)> onUpdate,
                       std::function<void()> onEnd)
    : _ownerToken(owner), _owner(&owner), _time(time) {
    // An empty std::function would throw when called, so it is not registered.
    if (onUpdate) OnUpdate.Add(std::move(onUpdate));
    if (onEnd) OnEnd.Add(std::move(onEnd));
}

MatchTimer::~MatchTimer() {
    _timerTween.Kill();
}

void MatchTimer::RestartTimer() {
    if (_timerTween) StopTimer();
    _timerAlerted = false;
    // _owner is a raw pointer, so it is used just while the token says the owner is alive.
    if (!_ownerToken.IsAlive()) return;
    // The tween dies with the owner, and the owner holds this timer, so its callbacks never outlive it.
    _timerTween = Engine::Tweening::Float(*_owner, 0, _time, _time,
                                          [this](float v) {
                                              // With a time of 30 the alert starts at the first
                                              // step where v is 27 or more; the flag keeps it to
                                              // once per run.
                                              if (_time - v <= 3.0f && !_timerAlerted) {
                                                  AlertSound(true);
                                                  _timerAlerted = true;
                                              }
                                              OnUpdate.Raise(v, _time);
                                          })
                      .SetEase(Engine::Tweening::Ease::Linear)
                      .OnComplete([this] { OnEnd.Raise(); });
}

void MatchTimer::StopTimer() {
    if (!_timerTween) return;
    AlertSound(false);
    _timerTween.Kill();
    _timerTween = {};
    // Reports 0 elapsed so that listeners can reset; stopping does not raise OnEnd here.
    OnUpdate.Raise(0, _time);
}

void MatchTimer::PauseTimer() {
    if (_timerTween) _timerTween.Pause();
}
