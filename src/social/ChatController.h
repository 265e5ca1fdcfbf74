#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/socket/MatchModels.h"
#include "social/ChatModels.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Network::Socket {
class SocketHandler;
}

// What a chat panel (direct chat, group chat) offers the chat hub when it subscribes.
class IChatPanel {
public:
    virtual ~IChatPanel() = default;
    // The chat the panel shows; empty while it is not known yet.
    virtual std::string PanelChatId() const = 0;
    // A live message of the panel's own chat.
    virtual void
    OnChatMessage(const Game::Network::Rest::Services::Chat::Models::ChatMessagePacket& packet) = 0;
    // A deleted message; a delete names only the message, so every subscribed panel gets it.
    virtual void
    OnChatDeleteMessage(const Game::Network::Socket::Match::Models::DeleteMessageResponse& packet) = 0;
};

// The chat hub of the menu: the one place where the socket's chat events reach the chat screens. It re-raises
// them as its own events, plays the received sound for other players' messages, keeps the chat that is open,
// sends texts into it (they show when the server echoes them) and fetches a message again on request.
class ChatController : public Engine::Behaviour {
public:
    using ChatMessagePacket = Game::Network::Rest::Services::Chat::Models::ChatMessagePacket;
    using DeleteMessageResponse = Game::Network::Socket::Match::Models::DeleteMessageResponse;

    // Every "chat-message" and "chat-delete-message", whatever its chat.
    Engine::Event<const ChatMessagePacket&> OnChatMessage;
    Engine::Event<const DeleteMessageResponse&> OnDeleteMessage;

    // Makes a chat current, saves it as "last_chat_id" and subscribes again to chat delivery (not awaited).
    void SetChatId(const std::string& chatId);
    // No chat is current; "last_chat_id" stays.
    void ClearChatId() { _currentChatId.reset(); }
    const std::optional<std::string>& CurrentChatId() const { return _currentChatId; }

    // Sends a text into the current chat, unchanged, with the sent sound; nothing while no chat is current
    // (a failed result without an error code). Callers may ignore the answer or await it.
    Engine::Task<Game::Network::Rest::Models::RequestResult<bool>> SendTextMessage(const std::string& text);

    // Fetches the message again by its id; on success calls onUpdate with the fresh message. Completes either
    // way; a flow that awaits it and whose owner is gone stops before onUpdate.
    Engine::Task<> UpdateMessage(ChatMessagePacket message,
                                 std::function<void(const ChatMessagePacket&)> onUpdate);

    // Subscribes a panel to both events: it gets the messages of its own chat only (none before its chat is
    // known) and every delete. A panel that is destroyed is dropped on its own.
    template <class Panel>
    requires std::derived_from<Panel, Engine::Component> && std::derived_from<Panel, IChatPanel>
    void AddPanel(Panel& panel) { AddPanelImpl(static_cast<Engine::Component&>(panel)); }
    void RemovePanel(const Engine::Component& panel);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct PanelEntry {
        Engine::Ref<Engine::Component> panel;
        Engine::Subscription message;
        Engine::Subscription deleted;
    };
    void AddPanelImpl(Engine::Component& panel);
    void BindSocket();
    void UnbindSocket();
    void HandleChatMessage(const ChatMessagePacket& packet);
    void HandleDeleteMessage(const DeleteMessageResponse& packet);

    std::optional<std::string> _currentChatId;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _socketMessage;
    Engine::Subscription _socketDelete;
    std::vector<PanelEntry> _panels;
};
