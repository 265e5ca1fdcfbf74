#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"
#include "social/ChatController.h"

#include <cstdint>
#include <string>

class FriendChatView;
class FriendsController;
class PlayerProfileController;

// Opens the direct chat with a friend by user name: finds (or opens) the chat, shows its history and live
// messages, and offers the friend's profile and removing the friend. At menu start it reopens the chat that
// a friendly match was started from ("last_chat_user").
class FriendChatController : public Engine::Behaviour, public IPopupController, public IChatPanel {
public:
    Engine::Template viewTemplate; // a FriendChatView

    // The friend of the last opening that was not ignored.
    std::string Username;

    int Priority() const override { return 5; }
    std::string Id() const override { return "FRIEND_CHAT"; }
    BasePopup* GetBase() const override;

    void Start() override;

    // Starts opening the chat; ignored while an opening is under way.
    void OpenChatPanel(const std::string& username);
    // Starts loading the chat's history into the open panel.
    void LoadMessages(const std::string& chatId);
    void SendChatText(const std::string& text);
    void RemoveFriend(const std::string& userId);
    void ShowFriendProfile(const std::string& username);
    void Close();

    // IChatPanel: the chat made current by the last opening; empty until it is known.
    std::string PanelChatId() const override { return _chatId; }
    void OnChatMessage(const ChatController::ChatMessagePacket& packet) override;
    void OnChatDeleteMessage(const ChatController::DeleteMessageResponse& packet) override;

    FriendChatView* View() const;
    ChatController* Hub() const { return _chatController.Get(); }
    bool IsPending() const { return _isPending; }

private:
    Engine::Task<> OpenFlow(uint64_t opening, Engine::Ref<FriendChatView> view, std::string username);
    Engine::Task<> LoadMessagesFlow(Engine::Ref<FriendChatView> view, std::string chatId);
    bool IsCurrent(uint64_t opening, const Engine::Ref<FriendChatView>& view) const;
    void OnPanelClosed(uint64_t opening);

    Engine::Ref<FriendChatView> _view;
    Engine::Ref<ChatController> _chatController;
    Engine::Ref<PlayerProfileController> _playerProfileController;
    Engine::Ref<FriendsController> _friendsController;
    std::string _chatId;
    bool _isPending = false;
    uint64_t _opening = 0;
};
