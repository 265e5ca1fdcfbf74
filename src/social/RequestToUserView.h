#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

#include <string>

namespace Engine::Ui {
class Button;
class InputField;
class Text;
} // namespace Engine::Ui

class FriendsController;

// The popup of a friend request by user name: the name typed, a send button and a result line coloured for
// success or failure. A success closes the popup.
class RequestToUserView : public Engine::Behaviour {
public:
    // Editor fields.
    Engine::Ref<Engine::Ui::InputField> idField;
    Engine::Ref<Engine::Ui::Button> submitBtn;
    Engine::Ref<Engine::Ui::Button> cancelBtn; // closes the popup through its template; no code is bound
    Engine::Ref<Engine::Ui::Text> resultText;
    Engine::Color successColor = Engine::Color::White();
    Engine::Color failureColor = Engine::Color::White();

    void Init(FriendsController& controller);
    // Sends the trimmed name; each press starts its own request.
    void Submit();
    void SetResultText(const std::string& text, const Engine::Color& color);

private:
    Engine::Ref<FriendsController> _controller;
};
