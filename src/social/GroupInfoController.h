#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"
#include "social/GroupModels.h"
#include "social/IGroupInfoController.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class GroupInfoView;

// The group info panel's controller: shows one group with its members (and, for its owner, the friends who
// can still be invited), joins it through the groups screen, invites and kicks, and while the panel is open
// reloads the whole group every reloadDelay seconds. One fetch, invitation or kick runs at a time, so reloads
// never overlap.
class GroupInfoController : public Engine::Behaviour, public IPopupController, public IGroupInfoController {
public:
    using GroupInfoPacket = Game::Network::Rest::Services::Group::Models::GroupInfoPacket;

    Engine::Template viewTemplate; // a GroupInfoView
    Engine::Template infoPopup;    // an InfoPopup: a refusal the player is told about
    float reloadDelay = 5.0f;      // seconds between reloads

    // The last group fetched successfully.
    std::optional<GroupInfoPacket> CurrentGroupInfo;

    int Priority() const override { return 1; }
    std::string Id() const override { return "GROUP_INFO"; }
    BasePopup* GetBase() const override;

    // Opens the panel (or reloads the one shown) for a group; ignored while a fetch, invitation or kick runs.
    void OpenInfo(const std::string& groupId);
    // Closes the panel and stops the reloads.
    void Close();

    // IGroupInfoController
    bool AmIModerator() const override { return _amIModerator; }
    void AddUser(const std::string& userId) override;
    void KickUser(const std::string& username) override;

    void Update() override;

    GroupInfoView* View() const;
    bool IsPending() const { return _isPending; }
    bool CanUpdatePerTime() const { return _canUpdatePerTime; }
    const std::string& RequestedGroupId() const { return _requestedGroupId; }

private:
    Engine::Task<> OpenFlow(uint64_t run, Engine::Ref<GroupInfoView> view, std::string groupId);
    Engine::Task<> AddUserFlow(uint64_t run, std::string groupId, std::string userId);
    Engine::Task<> KickFlow(uint64_t run, std::string groupId, std::string username);
    // Takes the guard for a new run; its number tells a run's end from a newer run's.
    uint64_t BeginRun();
    void EndRun(uint64_t run);
    // What releases a run's guard when its request fails to read.
    std::function<void()> Ender(uint64_t run);
    bool IsRun(uint64_t run) const { return run == _run; }
    void OnPanelClosed(Engine::Ref<GroupInfoView> view);

    Engine::Ref<GroupInfoView> _view;
    float _currentTimer = 0;
    bool _isPending = false;
    bool _canUpdatePerTime = false;
    bool _amIModerator = false;
    uint64_t _run = 0;
    std::string _requestedGroupId;
};
