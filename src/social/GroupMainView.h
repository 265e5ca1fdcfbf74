#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "matches/GamesSO.h"
#include "network/socket/MatchModels.h"
#include "social/ChatMessageRows.h"
#include "social/ChatModels.h"
#include "social/GroupModels.h"

#include <memory>

namespace Engine::Ui {
class Button;
class InputField;
class Text;
} // namespace Engine::Ui

class GroupMainController;
class GroupsController;

// The group chat popup: the group's name, the options (the group's info, leaving), the rows of the chat and
// the text input. A sent text shows when the server echoes it.
class GroupMainView : public Engine::Behaviour {
public:
    using ChatMessagePacket = Game::Network::Rest::Services::Chat::Models::ChatMessagePacket;
    using DeleteMessageResponse = Game::Network::Socket::Match::Models::DeleteMessageResponse;
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> groupName;
    Engine::Ref<Engine::SceneObject> loadingPanel;
    Engine::Ref<Engine::SceneObject> optionsPanel;
    Engine::Ref<Engine::Ui::Button> openOptionsBtn;
    Engine::Ref<Engine::Ui::Button> closeOptionsBtn;
    Engine::Ref<Engine::Ui::Button> showInfoBtn;
    Engine::Ref<Engine::Ui::Button> leaveGroupBtn;
    Engine::Ref<Engine::Ui::Button> sendMessageBtn;
    Engine::Ref<Engine::Ui::InputField> chatText;
    Engine::Ref<Engine::SceneObject> chatsHolder;
    Engine::Template myMessageTemplate;           // a MessageInstanceView
    Engine::Template othersMessageTemplate;       // a MessageInstanceView
    Engine::Template systemMessageTemplate;       // a SystemMessageView
    Engine::Template notSupportedMessageTemplate; // a plain row
    Engine::Template myInviteToMatchTemplate;     // an InviteToMatchView
    Engine::Template othersInviteToMatchTemplate; // an InviteToMatchView

    void ClearFields();
    void ShowLoading();
    void HideLoading();
    void ShowOptions();
    void HideOptions();
    // Shows the group and binds the controls; a panel is filled once.
    void LoadGroupInfo(GroupMainController& controller, const GroupInfoPacket& packet);
    // Trims the input; a text left empty sends nothing and stays. Otherwise it goes to the hub and the input
    // is emptied at once.
    void SendTextMessage();
    // A row for the message by its kind, after the rows shown; a message already listed is skipped.
    void AddMessage(const ChatMessagePacket& packet);
    void DeleteMessage(const DeleteMessageResponse& packet);

    const ChatMessageRows& CurrentMessages() const { return _currentMessages; }

private:
    void AddUserMessage(const ChatMessagePacket& packet);
    void AddInviteToMatchMessage(const ChatMessagePacket& packet, const std::shared_ptr<GameInfo>& gameInfo);
    void AddSystemMessage(const ChatMessagePacket& packet);
    void AddNotSupportedMessage();

    Engine::Ref<GroupMainController> _controller;
    Engine::Ref<GroupsController> _groupsController;
    ChatMessageRows _currentMessages;
};
