#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "network/socket/MatchModels.h"

#include <string>
#include <vector>

namespace Engine::Ui {
class Button;
class InputField;
} // namespace Engine::Ui

class InGameChatController;

// The in-match chat's UI: a panel with the match's lines and the input, and while the panel is closed a
// short-lived bubble with the newest line.
class InGameChatView : public Engine::Behaviour {
public:
    // Editor fields.
    Engine::Ref<Engine::SceneObject> viewBase;
    Engine::Ref<Engine::SceneObject> chatPanel;
    Engine::Ref<Engine::SceneObject> chatsHolder;
    Engine::Template myMessageTemplate;
    Engine::Template otherMessageTemplate;
    Engine::Ref<Engine::Ui::Button> openChatPanelBtn;
    Engine::Ref<Engine::Ui::Button> closeChatPanelBtn;
    Engine::Ref<Engine::Ui::InputField> messageInputField;
    std::vector<Engine::Ref<Engine::RectTransform>> updateLayouts;
    Engine::Ref<Engine::SceneObject> tempMessageHolder;

    // How long a bubble stays before it fades out.
    static constexpr float TEMP_MESSAGE_DURATION = 2;

    void Init(InGameChatController& controller);
    // Sends the text without its surrounding white space; a text that is blank once trimmed sends nothing
    // and stays in the input.
    void SubmitMessage(const std::string& text);
    void AddMessageInstance(const Game::Network::Socket::Match::Models::InGameChatMessagePacket& packet);
    void OpenChatPanel();
    void CloseChatPanel();
    void ClearTempMessage();
    void ActivateViewBase();
    void DeactivateViewBase();
    bool IsViewBaseActive() const;
    bool IsChatPanelOpen() const;

private:
    void RebuildLayouts();
    Engine::Ref<InGameChatController> _controller;
};
