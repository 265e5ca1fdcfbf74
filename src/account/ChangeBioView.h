/*
 * Declares the bio editor popup, whose Init ties the field, counter and buttons to a
 * ChangeBioController.
 */
#pragma once
#include "engine/core/Behaviour.h"

#include <string>

namespace Engine::Ui {
class Button;
class InputField;
class Text;
} // namespace Engine::Ui

class ChangeBioController;

// The bio editor popup.
class ChangeBioView : public Engine::Behaviour {
public:
    // Counted in code points. The field's limit, the counter and the submit check share this
    // value, so they stay in agreement when it changes.
    static constexpr int MaxBioLength = 150;

    Engine::Ref<Engine::Ui::InputField> bioField;
    Engine::Ref<Engine::Ui::Text> characterLimitText;
    Engine::Ref<Engine::Ui::Text> resultText;
    Engine::Ref<Engine::Ui::Button> submitBtn;
    Engine::Ref<Engine::Ui::Button> cancelBtn;

    void Init(ChangeBioController& controller, const std::string& exstingValue);
    // The field's text, trimmed at both ends.
    std::string GetBioText() const;

    void Update() override;

private:
    void RefreshCounter();
    Engine::Ref<ChangeBioController> _controller;
};
