#pragma once
#include "engine/core/Behaviour.h"
#include "social/FriendsModels.h"

namespace Engine::Ui {
class Button;
class Text;
class Toggle;
} // namespace Engine::Ui

class IAvatarView;

// A friend with a toggle, to choose friends for a new group.
class FriendToggleInstanceView : public Engine::Behaviour {
public:
    using User = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket::User;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> usernameText;
    Engine::Ref<IAvatarView> avatar;
    Engine::Ref<Engine::Ui::Toggle> toggle;

    // Shows the friend, binds the row's own button to Toggle and switches the toggle off.
    void Setup(const User& user);
    const User& GetUser() const { return _user; }
    bool IsToggled() const;
    void Toggle();

private:
    Engine::Ref<Engine::Ui::Button> _btn;
    User _user;
};
