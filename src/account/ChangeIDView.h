#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <string>

namespace Engine::Ui {
class Button;
class InputField;
class Text;
} // namespace Engine::Ui

class ChangeIDController;

// The user-name change popup.
class ChangeIDView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::InputField> newIdField;
    Engine::Ref<Engine::Ui::Text> characterLimitText;
    Engine::Ref<Engine::Ui::Text> resultText;
    Engine::Ref<Engine::Ui::Text> costText;
    Engine::Ref<Engine::Ui::Button> submitBtn;
    Engine::Ref<Engine::Ui::Button> cancelBtn;

    void Init(ChangeIDController& controller, const std::string& existingValue);
    void SetCost(int32_t price);
    // The field's text, trimmed at both ends.
    std::string GetNewId() const;
    void SetResultText(const std::string& text);
    int32_t MinIdLength() const { return _minIdLength; }
    int32_t MaxIdLength() const { return _maxIdLength; }

    // Removes every character outside the allowed set (white space, ASCII letters and digits, U+0600-U+06FF,
    // and ( ) . ! @ # $ % ^ & * + = - ,), then trims white space at both ends.
    static std::string Filter(const std::string& text);

    void Update() override;

private:
    void RefreshCounter();
    // The field's new value filtered; blanks typed at the end vanish at once but come back between the
    // words when typing goes on after them.
    std::string FilterTyped(const std::string& value);
    std::string _shown;      // the field's text after the last filter
    std::string _heldBlanks; // blanks the last filter removed from the end
    Engine::Ref<ChangeIDController> _controller;
    bool _isVIP = false;
    int32_t _minIdLength = 6;
    int32_t _maxIdLength = 12;
};
