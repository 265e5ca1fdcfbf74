#pragma once
#include "foundation/BasePopup.h"

#include <functional>
#include <string>

namespace Engine::Ui {
class Text;
class Button;
} // namespace Engine::Ui

// The general confirmation popup: a text, cancel and confirm.
class ConfirmPopup : public BasePopup {
public:
    Engine::Ref<Engine::Ui::Text> infoText;
    Engine::Ref<Engine::Ui::Button> cancelBtn;
    Engine::Ref<Engine::Ui::Button> confirmBtn;

    void Setup(const std::string& text, std::function<void()> onCancel, std::function<void()> onConfirm);
};
