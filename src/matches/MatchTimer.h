#pragma once
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

#include <functional>

// The per-turn countdown of a game: elapsed seconds from 0 to the turn's time, the alert sound when 3 s or
// less are left, and the end action when the time is up. Its tweens belong to the owner given.
class MatchTimer {
public:
    MatchTimer(const Engine::Object& owner, float time, std::function<void(float, float)> onUpdate,
               std::function<void()> onEnd);
    ~MatchTimer();
    MatchTimer(const MatchTimer&) = delete;
    MatchTimer& operator=(const MatchTimer&) = delete;

    void RestartTimer();
    void StopTimer();
    void PauseTimer();
    float Time() const { return _time; }
    bool IsRunning() const { return _timerTween && _timerTween.IsPlaying(); }

    Engine::Event<float, float> OnUpdate;
    Engine::Event<> OnEnd;

private:
    Engine::OwnerToken _ownerToken;
    const Engine::Object* _owner;
    float _time;
    Engine::Tweening::Tween _timerTween;
    bool _timerAlerted = false;
};
