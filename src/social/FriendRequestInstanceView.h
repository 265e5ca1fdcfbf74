#pragma once
#include "engine/core/Behaviour.h"
#include "social/FriendsModels.h"

namespace Engine::Ui {
class Button;
class Text;
} // namespace Engine::Ui

class FriendsController;
class IAvatarView;
class LevelText;

// An incoming friend request with accept and reject.
class FriendRequestInstanceView : public Engine::Behaviour {
public:
    using FriendRequestPacket = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> usernameText;
    Engine::Ref<IAvatarView> avatar;
    Engine::Ref<Engine::Ui::Button> acceptBtn;
    Engine::Ref<Engine::Ui::Button> rejectBtn;
    Engine::Ref<LevelText> levelText;

    void Setup(FriendsController& controller, const FriendRequestPacket& packet);
    // Removes the row at once; once the server has answered, whatever the answer, the screen reloads.
    void AcceptRequest();
    // Sends the rejection without waiting and removes the row; the next poll brings the lists up to date.
    void RejectRequest();

    const FriendRequestPacket& Packet() const { return _packet; }

private:
    FriendRequestPacket _packet;
    Engine::Ref<FriendsController> _controller;
};
