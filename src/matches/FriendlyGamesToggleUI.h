#pragma once
#include "engine/core/Behaviour.h"

namespace Engine::Ui {
class Animator;
class Button;
class InputField;
} // namespace Engine::Ui

// Slides a chat's friendly-games panel open and closed: the animator's "OpenValue" follows the open state,
// covering a share of the remaining distance every frame.
class FriendlyGamesToggleUI : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Animator> animator;
    Engine::Ref<Engine::Ui::Button> toggleBtn;
    Engine::Ref<Engine::Ui::InputField> chatField;
    float speedMultiplier = 8;

    void Start() override;
    void Update() override;
    // Until the open value has glided to where it goes.
    bool WantsFrames() const override;
    // Ends the editing of the chat input, then flips the panel.
    void Toggle();

    bool IsOpen() const { return _isOpen; }
    float TargetValue() const { return _targetValue; }

private:
    bool _isOpen = false;
    float _targetValue = 0;
};
