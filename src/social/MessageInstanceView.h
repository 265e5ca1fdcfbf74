#pragma once
#include "account/IAvatarView.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "network/socket/MatchModels.h"
#include "social/ChatModels.h"
#include "social/IChatMessage.h"

#include <optional>
#include <string>

// A text message row: the sender's avatar, user name and text. The in-match chat uses it for its lines and
// bubbles too. Names and texts are the players' own: they are always shown as plain text.
class MessageInstanceView : public Engine::Behaviour, public IChatMessage {
public:
    // Editor fields.
    Engine::Ref<IAvatarView> avatar;
    Engine::Ref<Engine::Ui::Text> usernameText;
    Engine::Ref<Engine::Ui::Text> messageText;

    // A chat message, its text exactly as received. Without a sender the name stays empty and the avatar
    // shows the defaults.
    void Setup(const Game::Network::Rest::Services::Chat::Models::ChatMessagePacket& packet);
    // An in-match line: its content trimmed; the row keeps no message id.
    void Setup(const Game::Network::Socket::Match::Models::InGameChatMessagePacket& packet);
    // Stays as it is for `delay` seconds, then fades out over 0.5 s and is destroyed.
    void DestroyTimed(float delay);

    std::optional<std::string> Id() const override { return _id; }
    Engine::Ref<Engine::SceneObject> ViewObject() const override {
        return Engine::Ref<Engine::SceneObject>(GameObject());
    }

    static constexpr float FADE_DURATION = 0.5f;

private:
    void Show(const Game::Network::Rest::Services::Authentication::Models::PlayerSchema* sender,
              const std::string& text);
    std::optional<std::string> _id;
};
