#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "social/FriendsModels.h"
#include "social/GroupModels.h"

#include <optional>
#include <vector>

namespace Engine::Ui {
class Button;
class Text;
} // namespace Engine::Ui

class GroupAvatarView;
class GroupsController;

// The group info popup: name, description and picture, the members (the owner marked and first), for the
// owner the friends who can still be invited and the edit button, and the join button for a player who is
// not a member.
class GroupInfoView : public Engine::Behaviour {
public:
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;
    using FriendRequestPacket = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> nameText;
    Engine::Ref<Engine::Ui::Text> descriptionText;
    Engine::Ref<GroupAvatarView> avatar;
    Engine::Ref<Engine::Ui::Button> joinBtn;
    Engine::Ref<Engine::SceneObject> loadingPanel;
    Engine::Ref<Engine::SceneObject> optionsPanel;
    Engine::Ref<Engine::Ui::Button> openOptionsBtn;
    Engine::Ref<Engine::Ui::Button> closeOptionsBtn;
    Engine::Ref<Engine::Ui::Button> editInfoBtn;
    Engine::Ref<Engine::SceneObject> usersHolder;
    Engine::Template friendInstanceTemplate;       // a FriendInstanceView
    Engine::Template friendInviteInstanceTemplate; // a FriendInviteInstanceView
    Engine::Ref<Engine::SceneObject> membersTitle;          // a child of usersHolder
    Engine::Ref<Engine::SceneObject> invitableMembersTitle; // a child of usersHolder

    void ClearFields();
    void ShowLoading();
    void HideLoading();
    void ShowOptions();
    void HideOptions();
    // Rebuilds the panel for the group; friends is the player's friend list (none for a non-member).
    void Setup(const GroupInfoPacket& group, const std::optional<std::vector<FriendRequestPacket>>& friends);
};
