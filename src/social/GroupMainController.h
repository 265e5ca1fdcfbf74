#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"
#include "social/ChatController.h"
#include "social/GroupModels.h"

#include <cstdint>
#include <string>

class GroupMainView;

// The group chat panel's controller: opens an empty panel while the group is fetched, fills it with the
// group, loads one page of history and adds the live messages of the group's chat that the hub relays.
// Sending costs nothing.
class GroupMainController : public Engine::Behaviour, public IPopupController, public IChatPanel {
public:
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;

    Engine::Template viewTemplate; // a GroupMainView

    int Priority() const override { return 5; }
    std::string Id() const override { return "GROUP_MAIN"; }
    BasePopup* GetBase() const override;

    // Closes a panel still shown, then opens a new one in its loading state and subscribes it to the hub.
    void OpenPanel();
    // Fills the shown panel with a fetched group; nothing when no panel is shown.
    void LoadGroupInfo(const GroupInfoPacket& packet);
    void LoadMessages(const std::string& chatId);
    void SendChatText(const std::string& text);
    void Close();

    // IChatPanel: the chat of the group the panel shows; empty while it loads.
    std::string PanelChatId() const override { return _chatId; }
    void OnChatMessage(const ChatController::ChatMessagePacket& packet) override;
    void OnChatDeleteMessage(const ChatController::DeleteMessageResponse& packet) override;

    GroupMainView* View() const;
    ChatController* Hub() const { return _chatController.Get(); }

private:
    Engine::Task<> LoadMessagesFlow(Engine::Ref<GroupMainView> view, std::string chatId);
    void OnPanelClosed(uint64_t opening);

    Engine::Ref<GroupMainView> _view;
    Engine::Ref<ChatController> _chatController;
    std::string _chatId;
    uint64_t _opening = 0;
};
