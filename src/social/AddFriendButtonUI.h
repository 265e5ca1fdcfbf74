#pragma once
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace Engine::Ui {
class Animator;
class Button;
} // namespace Engine::Ui

// Opens and closes an animated part of the friends screen: every press of one of its buttons moves the
// animator's "OpenValue" towards the other end, linearly over the whole duration from wherever it stands.
class AddFriendButtonUI : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Animator> animator;
    std::vector<Engine::Ref<Engine::Ui::Button>> toggleButtons;
    float duration = 2.0f;

    void Start() override;
    void ToggleValue();

    float TargetValue() const { return _targetValue; }

private:
    float _targetValue = 0;
    Engine::Tweening::Tween _tween;
};
