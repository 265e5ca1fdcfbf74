#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <functional>

// Plays a reward fly-in after `delay` seconds and calls `onFirstArrival` when its first item arrives. The
// builder wires each one to a fly-in effect of the menu; while none is wired, the items count as arrived
// once the delay has passed.
using RewardFlyIn = std::function<void(float delay, std::function<void()> onFirstArrival)>;

// The menu's coin and experience reward animation, and the replay of the last match's rewards.
class IncreaseResource : public Engine::Behaviour {
public:
    RewardFlyIn coinTween;
    RewardFlyIn xpTween;

    // Replays the cached last match's rewards; runs once, when the menu's object is created.
    void LastMatchReward();
    void IncreaseCoinAnimated(int32_t amount, float delay, bool decreaseFirst);
    void IncreaseXPAnimated(int32_t amount, float delay);

    void Awake() override { LastMatchReward(); }

private:
    void Play(const RewardFlyIn& flyIn, float delay, std::function<void()> onFirstArrival);
};
