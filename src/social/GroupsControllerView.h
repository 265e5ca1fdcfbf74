#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "social/GroupModels.h"

#include <vector>

namespace Engine::Ui {
class Button;
}

class GroupsController;

// The groups screen's list: the player's groups, then the recommended groups' title and rows, all under one
// holder; a hint when the list is empty, and the loading indicator.
class GroupsControllerView : public Engine::Behaviour {
public:
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;

    // Editor fields.
    Engine::Ref<Engine::SceneObject> myGroupsHolder;
    Engine::Template groupInstanceTemplate; // a GroupInstanceView
    Engine::Ref<Engine::Ui::Button> createGroupBtn;
    Engine::Ref<Engine::SceneObject> notJoinedAnyGroupText;
    Engine::Ref<Engine::SceneObject> recommendedGroupTitle; // a child of myGroupsHolder
    Engine::Ref<Engine::SceneObject> loadingPanel;

    void Init(GroupsController& controller);
    // Removes every group row, the player's and the recommended ones.
    void DestroyGroupInstances();
    void ShowLoading();
    void HideLoading();
    // Replaces the rows of the player's groups; they stand before the recommended title and rows.
    void LoadMyGroups(const std::vector<GroupInfoPacket>& groups);
    // Replaces the recommended rows by the groups that do not list the player, after the title.
    void LoadRecommendedGroups(const std::vector<GroupInfoPacket>& groups);
    void UpdateNoGroupsTitle();

private:
    void DestroyRows(bool joined);
    void RebuildLayout();

    Engine::Ref<GroupsController> _controller;
};
