#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "matches/GamesSO.h"
#include "network/socket/MatchModels.h"
#include "social/ChatMessageRows.h"
#include "social/ChatModels.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Engine::Ui {
class Button;
class InputField;
class Text;
} // namespace Engine::Ui

class FriendChatController;
class InviteToMatchView;

namespace Game::Network::Rest::Services::UserProfile::Models {
struct UserProfilePacket;
}

// The direct-chat popup with one friend: the history and live messages of the chat, the cost of a message,
// the text input and the options (the friend's profile, removing the friend). It carries the friendly-games
// panel of the chat.
class FriendChatView : public Engine::Behaviour {
public:
    using ChatMessagePacket = Game::Network::Rest::Services::Chat::Models::ChatMessagePacket;
    using DeleteMessageResponse = Game::Network::Socket::Match::Models::DeleteMessageResponse;
    using UserProfilePacket = Game::Network::Rest::Services::UserProfile::Models::UserProfilePacket;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> friendName;
    Engine::Ref<Engine::SceneObject> loadingPanel;
    Engine::Ref<Engine::SceneObject> optionsPanel;
    Engine::Ref<Engine::Ui::Button> openOptionsBtn;
    Engine::Ref<Engine::Ui::Button> closeOptionsBtn;
    Engine::Ref<Engine::Ui::Button> showInfoBtn;
    Engine::Ref<Engine::Ui::Button> removeFriendBtn;
    Engine::Ref<Engine::Ui::Button> sendMessageBtn;
    Engine::Ref<Engine::Ui::InputField> chatText;
    Engine::Ref<Engine::Ui::Text> messageCostText;
    Engine::Ref<Engine::SceneObject> chatsHolder;
    Engine::Template myMessageTemplate;           // a MessageInstanceView
    Engine::Template othersMessageTemplate;       // a MessageInstanceView
    Engine::Template myInviteToMatchTemplate;     // an InviteToMatchView
    Engine::Template othersInviteToMatchTemplate; // an InviteToMatchView
    Engine::Template notSupportedMessageTemplate; // a plain row
    Engine::Template errorPopup;                  // an InfoPopup: a text the server refused

    void ShowLoading();
    void HideLoading();
    void ClearFields();
    void LoadFriendInfo(FriendChatController& controller, const UserProfilePacket& profile);
    void SetMessageCost(int32_t cost);
    void ShowOptions();
    void HideOptions();

    // Trims the input and sends it into the current chat, charging the message's cost to a non-VIP player.
    // A text the server refuses comes back into the input, its reason is shown and the coin mirror is
    // reloaded from the server.
    void SendTextMessage();
    // The "Errors" key of a server error code of a sent text.
    static std::string GetSendErrorKey(const std::optional<std::string>& errorCode);
    // A row for the message by its kind, after the rows already shown; a message already listed is skipped.
    void AddMessage(const ChatMessagePacket& packet);
    void DeleteMessage(const DeleteMessageResponse& packet);
    InviteToMatchView* AddInviteToMatchMessage(const ChatMessagePacket& packet,
                                               const std::shared_ptr<GameInfo>& gameInfo);

    int32_t MessageCost() const { return _messageCost; }
    const ChatMessageRows& CurrentMessages() const { return _currentMessages; }

private:
    void AddNotSupported();
    Engine::Task<> AwaitSent(Engine::Task<Game::Network::Rest::Models::RequestResult<bool>> sent, std::string text,
                             bool charged);
    void RebuildLayout();

    Engine::Ref<FriendChatController> _controller;
    int32_t _messageCost = 0;
    ChatMessageRows _currentMessages;
};
