#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "social/GroupModels.h"

#include <optional>
#include <string>

class GroupCreationController;
class GroupInfoController;
class GroupMainController;
class GroupsControllerView;

// The groups screen of the menu and the hub of the group panels: the player's groups and up to five
// recommended public groups, opening a group's chat or info, creating and editing, joining and leaving. At
// menu start it reopens the group chat that a friendly match was started from ("last_chat_group"), and it
// keeps the group whose chat was opened last for the friendly-match panel.
class GroupsController : public Engine::Behaviour {
public:
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;

    // Editor fields.
    Engine::Ref<GroupMainController> groupMain;
    Engine::Ref<GroupCreationController> groupCreation;
    Engine::Ref<GroupInfoController> groupInfo;
    Engine::Template confirmPopup; // a ConfirmPopup
    Engine::Template infoPopup;    // an InfoPopup

    // The group of the last completed chat fetch; empty after a failed one.
    GroupInfoPacket CurrentGroup;

    void Start() override;

    // Clears the loaded flag and loads the lists again.
    void RefreshGroups();
    // Starts both list loads at once; nothing while they were loaded since the last reset.
    void LoadGroups();
    // The lists load again at the next LoadGroups.
    void MarkNotLoaded() { _isLoaded = false; }
    Engine::Task<> LoadMyGroups();
    Engine::Task<> LoadRecommendedGroups();
    // Opens the group's chat panel and fetches the group into it; ignored while a fetch runs.
    void OpenGroupMain(const std::string& groupId);
    void StartCreation();
    void StartEdit(const GroupInfoPacket& packet);
    void EndEdit(const GroupInfoPacket& packet);
    void OpenGroupInfo(const std::string& groupId);
    // A member leaves at once; the owner confirms first.
    void LeaveGroup(const std::string& groupId, bool isOwner);
    void JoinGroup(const std::string& groupId);

    // The "Errors" key of a refusal of a group call that the player is told about; empty for the others.
    static std::string GetGroupErrorKey(const std::optional<std::string>& errorCode);
    // Shows the refusal's text in an info popup made from the template, when it is one the player is told
    // about.
    static void ShowGroupError(const Engine::Template& popupTemplate, const std::optional<std::string>& errorCode);

    bool IsLoaded() const { return _isLoaded; }
    bool IsPending() const { return _isPending; }
    GroupsControllerView* View();

private:
    Engine::Task<> OpenGroupMainFlow(std::string groupId);
    Engine::Task<> LeaveFlow(std::string groupId);
    Engine::Task<> JoinFlow(std::string groupId);

    Engine::Ref<GroupsControllerView> _view;
    bool _isPending = false;
    bool _isLoaded = false;
};
