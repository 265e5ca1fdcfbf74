#pragma once
#include "account/AvatarsSO.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "social/FriendsModels.h"
#include "social/GroupModels.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine::Ui {
class Button;
class InputField;
class Text;
class Toggle;
} // namespace Engine::Ui

class FriendToggleInstanceView;
class GroupAvatarView;
class GroupCreationController;

// The popup in which a group is created or, by its owner, edited: name (at most 20 characters), description
// (at most 150), picture, the private switch and the friends to invite. Both texts are sent trimmed, and a
// group is created or saved only while neither is empty after trimming.
class GroupCreationView : public Engine::Behaviour {
public:
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;
    using FriendRequestPacket = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket;

    static constexpr int NAME_LIMIT = 20;
    static constexpr int DESCRIPTION_LIMIT = 150;

    // Editor fields.
    Engine::Ref<Engine::Ui::InputField> nameField;
    Engine::Ref<Engine::Ui::InputField> descriptionField;
    Engine::Ref<Engine::Ui::Button> editAvatarBtn;
    Engine::Ref<GroupAvatarView> avatar;
    Engine::Ref<Engine::Ui::Button> createBtn;
    Engine::Ref<Engine::Ui::Text> creationCostText;
    Engine::Ref<Engine::Ui::Button> editBtn;
    Engine::Ref<Engine::SceneObject> friendsToAddHolder;
    Engine::Template friendToggleInstanceTemplate; // a FriendToggleInstanceView
    Engine::Ref<Engine::Ui::Toggle> isPrivateToggle;

    void Init(GroupCreationController& controller);
    void Update() override;
    void OnDestroy() override;

    void LoadExistingGroup(const GroupInfoPacket& group);
    void SetAvatar(const Game::Network::Rest::Services::Assets::Models::AssetPacket& asset);
    void SetCreationCost(int32_t cost);
    void DestroyFriendsInstances();
    void LoadFriends(const std::vector<FriendRequestPacket>& friends);
    void OpenAvatarCustomize();

    // Charges the cost, then sends the creation; ignored while an earlier one of this panel runs.
    void CreateGroupAsync();
    void UpdateGroupAsync();

    // Both texts hold something besides white space.
    bool CanSubmit() const;
    std::optional<int32_t> CreationCost() const { return _creationCost; }
    bool IsEditing() const { return _existingGroup.has_value(); }

private:
    static Engine::Task<> SendFlow(Engine::Ref<GroupCreationView> self,
                                   Engine::Ref<GroupCreationController> controller, bool creating,
                                   std::optional<std::string> groupId,
                                   Game::Network::Rest::Services::Group::Models::CreateGroupPacket packet,
                                   std::vector<FriendRequestPacket::User> users, AvatarItemRef shownAvatar);
    void OnChangeAvatar(AvatarItemRef item);
    Engine::Task<> ChangeAvatarFlow(AvatarItemRef item);
    void StopAvatarSubscription();
    // The packet of the fields and the chosen avatar's asset, and the friends whose toggle is on.
    Game::Network::Rest::Services::Group::Models::CreateGroupPacket BuildPacket(const std::string& avatarId) const;
    std::vector<FriendRequestPacket::User> ChosenUsers() const;

    Engine::Ref<GroupCreationController> _controller;
    std::vector<Engine::Ref<FriendToggleInstanceView>> _currentFriendInstances;
    std::optional<GroupInfoPacket> _existingGroup;
    std::optional<int32_t> _creationCost; // none while the game settings are not known
    bool _sending = false;
    Engine::Subscription _avatarSubscription;
};
