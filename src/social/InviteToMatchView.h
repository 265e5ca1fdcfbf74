#pragma once
#include "account/IAvatarView.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "matches/GamesSO.h"
#include "social/ChatModels.h"
#include "social/IChatMessage.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine::Ui {
class Button;
class Image;
class Text;
} // namespace Engine::Ui

class ChatController;
class FriendlyGameController;

// A chat row that shows an invitation to a friendly match; a tap fetches the invitation again and joins its
// match while it is still waiting for players.
class InviteToMatchView : public Engine::Behaviour, public IChatMessage {
public:
    using ChatMessagePacket = Game::Network::Rest::Services::Chat::Models::ChatMessagePacket;

    // Editor fields.
    Engine::Ref<IAvatarView> avatar;
    Engine::Ref<Engine::Ui::Text> usernameText;
    Engine::Ref<Engine::Ui::Text> messageText;
    Engine::Ref<Engine::Ui::Image> gameIcon;

    // Draws the invitation by its match's status; called again with a refreshed message.
    void Setup(const ChatMessagePacket& packet, std::shared_ptr<GameInfo> gameInfo);
    // The button's handler: refreshes the row, then joins when the match still waits for players.
    void Join();

    std::optional<std::string> Id() const override;
    Engine::Ref<Engine::SceneObject> ViewObject() const override {
        return Engine::Ref<Engine::SceneObject>(GameObject());
    }

    const std::optional<ChatMessagePacket>& Packet() const { return _packet; }
    Engine::Ui::Button* JoinButton() const;

private:
    static Engine::Task<> JoinFlow(Engine::Ref<InviteToMatchView> row, Engine::Ref<ChatController> chat,
                                   Engine::Ref<FriendlyGameController> controller, ChatMessagePacket packet,
                                   std::shared_ptr<GameInfo> gameInfo);

    Engine::Ref<Engine::Ui::Button> _btn;
    std::optional<ChatMessagePacket> _packet;
    std::shared_ptr<GameInfo> _gameInfo;
    Engine::Ref<FriendlyGameController> _controller;
    Engine::Ref<ChatController> _chatController;
};
