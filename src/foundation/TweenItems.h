#pragma once
#include "engine/core/Behaviour.h"
#include "engine/tween/Ease.h"
#include "foundation/AudioManager.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class RectTransform;
}

// The reward fly-in: item icons (coins, experience stars) burst out around their origin, then fly one after
// another to a destination, usually the counter that receives the reward. Each arrival plays a sound; the
// run's action runs at its first arrival.
class TweenItems : public Engine::Behaviour {
public:
    // The icons that fly, in order; anchored position (0, 0) is the burst origin.
    std::vector<Engine::Ref<Engine::RectTransform>> items;
    // Half the width of the square the burst scatters the icons in.
    float randomationRadius = 1;
    Engine::Tweening::Ease creationEase = Engine::Tweening::DEFAULT_EASE;
    float creationEaseDuration = 0.2f;
    Engine::Tweening::Ease moveEase = Engine::Tweening::DEFAULT_EASE;
    float moveEaseDuration = 0.5f;
    // Its local position is the icons' target anchored position.
    Engine::Ref<Engine::RectTransform> destination;
    float delayBetweenItems = 0.2f;
    AudioManager::SFX sfxOnEnd;

    // Hides every icon.
    void InitTween();
    // Starts a run after `delay` seconds and returns at once; `onPlay` (optional) runs at the first arrival.
    void PlayTween(float delay, std::function<void()> onPlay = {});

    void Start() override { InitTween(); }

private:
    struct Run {
        bool isActionPlayed = false;
        std::function<void()> onPlay;
    };
    Engine::Routine PlayRoutine(float delay, std::shared_ptr<Run> run);
    void Fly(const Engine::Ref<Engine::RectTransform>& item, const std::shared_ptr<Run>& run);
    void Arrive(const Engine::Ref<Engine::RectTransform>& item, const std::shared_ptr<Run>& run);
};
