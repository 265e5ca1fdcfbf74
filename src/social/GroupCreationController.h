#pragma once
#include "account/Models.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"
#include "social/FriendsModels.h"
#include "social/GroupModels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GroupCreationView;
class GroupsController;

// The creation and editing panel's controller. Creating costs the game settings' "createGroupCost", taken
// from the coin mirror by the panel before the request; a creation that fails reloads the mirror from the
// server. After a creation the new group's chat opens, after an edit its info. One opening, creation or edit
// runs at a time.
class GroupCreationController : public Engine::Behaviour, public IPopupController {
public:
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;
    using CreateGroupPacket = Game::Network::Rest::Services::Group::Models::CreateGroupPacket;
    using User = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket::User;
    using AssetPacket = Game::Network::Rest::Services::Assets::Models::AssetPacket;

    Engine::Template viewTemplate; // a GroupCreationView
    Engine::Template infoPopup;    // an InfoPopup: a refusal the player is told about

    int Priority() const override { return 1; }
    std::string Id() const override { return "GROUP_CREATION"; }
    BasePopup* GetBase() const override;

    void Start() override;

    // A new panel: editing the group when one is given, else creating.
    void OpenPanel(const std::optional<GroupInfoPacket>& existingGroup);
    // Sends the creation, then invites the users one after another and opens the new group's chat. A failed
    // creation reloads the coin mirror. Ignored (completes at once) while another run is under way.
    Engine::Task<> CreateGroup(CreateGroupPacket packet, std::vector<User> usersToAdd);
    Engine::Task<> UpdateGroup(std::string groupId, CreateGroupPacket packet, std::vector<User> usersToAdd);
    Engine::Task<> AddUsers(std::string groupId, std::vector<User> usersToAdd);

    GroupCreationView* View() const;
    bool IsPending() const { return _isPending; }
    const std::vector<AssetPacket>& CurrentAvatars() const { return _currentAvatars; }

private:
    Engine::Task<> OpenFlow(uint64_t run, Engine::Ref<GroupCreationView> view,
                            std::optional<GroupInfoPacket> existingGroup);
    Engine::Task<> SendFlow(uint64_t run, Engine::Ref<GroupCreationView> view, std::optional<std::string> groupId,
                            CreateGroupPacket packet, std::vector<User> usersToAdd);
    uint64_t BeginRun();
    void EndRun(uint64_t run);
    bool IsRun(uint64_t run) const { return run == _run; }
    GroupsController* Groups();

    Engine::Ref<GroupCreationView> _view;
    Engine::Ref<GroupsController> _groupsController;
    std::vector<AssetPacket> _currentAvatars;
    bool _isPending = false;
    uint64_t _run = 0;
};
