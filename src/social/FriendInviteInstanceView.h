#pragma once
#include "account/Models.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "social/FriendsModels.h"

#include <string>

namespace Engine::Ui {
class Button;
class Text;
} // namespace Engine::Ui

class FriendChatController;
class FriendsController;
class IAvatarView;
class LevelText;
class PlayerProfileController;

// A player with an invite button: a friend who can be invited into a group (group info panel), or a
// suggested player who can be asked to be a friend (friends screen).
class FriendInviteInstanceView : public Engine::Behaviour {
public:
    using User = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket::User;
    using UserProfilePacket = Game::Network::Rest::Services::UserProfile::Models::UserProfilePacket;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> usernameText;
    Engine::Ref<IAvatarView> avatar;
    Engine::Ref<Engine::Ui::Button> inviteBtn;
    Engine::Ref<LevelText> levelText;

    // The invitable-friend setup: the row opens the chat, the button invites into the group.
    void Setup(const User& user);
    // The suggested-player setup: the row opens the profile, the button sends a friend request once.
    void Setup(const UserProfilePacket& profile);

    void OpenChat(const std::string& username);
    static Engine::Task<bool> IsMyFriend(std::string username);

private:
    bool _isInit = false;
    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Ref<FriendChatController> _chatController;
    Engine::Ref<Engine::Component> _groupInfo; // an IGroupInfoController
    Engine::Ref<PlayerProfileController> _playerProfile;
    Engine::Ref<FriendsController> _friendsController;
};
