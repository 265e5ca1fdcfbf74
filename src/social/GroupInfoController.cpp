/*
 * Runs the requests behind the group info panel under one guard: _isPending tells that a run is
 * under way and _run numbers it. OpenInfo, AddUser and KickUser each take the guard with BeginRun
 * and start a coroutine that compares its number again after every await, so an answer to a
 * dropped run changes nothing. A successful invitation or kick ends its own run and then calls
 * OpenInfo, as Update does on a timer, so the panel is rebuilt by one path.
 */
#include "social/GroupInfoController.h"
#include "account/UserProfileService.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "social/FriendsService.h"
#include "social/GroupInfoView.h"
#include "social/GroupService.h"
#include "social/GroupsController.h"

namespace {
std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    return Game::Network::NetworkClient::Instance().ServiceHandler();
}

// Awaits a request of a guarded run: an answer that cannot be read ends the run (its guard released by
// onError) and goes on as an error; a cancellation (the owner is gone) touches nothing.
template <class T, class OnError>
Engine::Task<T> Guarded(Engine::Task<T> task, OnError onError) {
    try {
        co_return co_await task;
    } catch (const Engine::OperationCanceledError&) {
        // This clause has to stand before the catch-all, which would otherwise take the
        // cancellation too and call onError.
        throw;
    } catch (...) {
        // The guard is released before the rethrow, because the exception leaves the calling flow
        // at its co_await and its own EndRun calls are not reached.
        onError();
        throw;
    }
}
} // namespace

GroupInfoView* GroupInfoController::View() const {
    return _view.Get();
}

BasePopup* GroupInfoController::GetBase() const {
    return PopupOf(_view);
}

uint64_t GroupInfoController::BeginRun() {
    _isPending = true;
    return ++_run;
}

// A stale run must not release a newer run's guard: if run 3 waits while the panel closes (_run
// becomes 4) and a new opening starts run 5, EndRun(3) finds 3 != 5 and leaves _isPending true.
void GroupInfoController::EndRun(uint64_t run) {
    if (IsRun(run)) _isPending = false;
}

std::function<void()> GroupInfoController::Ender(uint64_t run) {
    // held weakly: the request may fail after the controller is gone
    return [self = Engine::Ref<GroupInfoController>(*this), run] {
        if (auto* c = self.Get()) c->EndRun(run);
    };
}

void GroupInfoController::OpenInfo(const std::string& groupId) {
    if (_isPending) return;
    const uint64_t run = BeginRun();
    _canUpdatePerTime = true;
    _requestedGroupId = groupId;
    // A view already marked for destruction can't be reused, so a new panel is made; otherwise the
    // shown one is reloaded in place.
    if (!_view || _view->GameObject().IsDestroying()) {
        if (!viewTemplate) {
            EndRun(run);
            return;
        }
        auto& view = Engine::Instantiate<GroupInfoView>(viewTemplate);
        _view = Engine::Ref<GroupInfoView>(view);
        if (auto* popup = view.GetComponent<BasePopup>()) {
            Engine::Ref<GroupInfoController> self(*this);
            Engine::Ref<GroupInfoView> ref(view);
            popup->AddActionsOnClose([self, ref] {
                if (auto* c = self.Get()) c->OnPanelClosed(ref);
            });
        }
    }
    _view->ShowLoading();
    Engine::StartFlow(*this, OpenFlow(run, _view, groupId));
}

void GroupInfoController::OnPanelClosed(Engine::Ref<GroupInfoView> view) {
    // The close action carries the view it was added for, so a late close of an older panel
    // doesn't reset its successor.
    if (view != _view) return;
    // what the closed panel was waiting for is dropped; the next opening starts at once
    ++_run;
    _isPending = false;
    _view = {};
}

Engine::Task<> GroupInfoController::OpenFlow(uint64_t run, Engine::Ref<GroupInfoView> view, std::string groupId) {
    auto handler = Handler();
    if (!handler) {
        EndRun(run);
        co_return;
    }
    auto end = Ender(run);
    auto group = co_await Guarded(handler->GroupService().GetGroupInfo(groupId), end);
    if (!IsRun(run) || !view) co_return;
    if (!group.Success) {
        EndRun(run);
        co_return;
    }
    CurrentGroupInfo = group.Data;
    const auto* me = group.Data.FindMe();
    if (!me) {
        _amIModerator = false;
        view->Setup(group.Data, std::nullopt);
        view->HideLoading();
        EndRun(run);
        co_return;
    }
    _amIModerator = me->Role.GetGroupMemberRole() == "OWNER";
    auto friends = co_await Guarded(handler->FriendsService().GetFriends(), end);
    if (!IsRun(run) || !view) co_return;
    if (!friends.Success || !friends.Data) {
        EndRun(run);
        co_return;
    }
    view->Setup(group.Data, *friends.Data);
    view->HideLoading();
    EndRun(run);
}

void GroupInfoController::Close() {
    if (auto* popup = GetBase()) popup->Close();
    _canUpdatePerTime = false;
}

void GroupInfoController::AddUser(const std::string& userId) {
    if (!CurrentGroupInfo || _isPending) return;
    Engine::StartFlow(*this, AddUserFlow(BeginRun(), CurrentGroupInfo->Id, userId));
}

Engine::Task<> GroupInfoController::AddUserFlow(uint64_t run, std::string groupId, std::string userId) {
    auto handler = Handler();
    if (!handler) {
        EndRun(run);
        co_return;
    }
    auto invited = co_await Guarded(handler->GroupService().InviteToGroup(groupId, userId), Ender(run));
    if (!IsRun(run)) co_return;
    // The guard has to be free before OpenInfo below, which returns at once while _isPending is
    // set; the reload would otherwise be lost.
    EndRun(run);
    if (!invited.Success) {
        GroupsController::ShowGroupError(infoPopup, invited.ErrorCode);
        co_return;
    }
    OpenInfo(_requestedGroupId);
}

void GroupInfoController::KickUser(const std::string& username) {
    if (!CurrentGroupInfo || _isPending) return;
    Engine::StartFlow(*this, KickFlow(BeginRun(), CurrentGroupInfo->Id, username));
}

Engine::Task<> GroupInfoController::KickFlow(uint64_t run, std::string groupId, std::string username) {
    auto handler = Handler();
    if (!handler) {
        EndRun(run);
        co_return;
    }
    auto end = Ender(run);
    // The kick needs a user id but the caller has only a username, so one run covers two requests.
    // A failed lookup or an empty id ends it without a message; a refused kick shows the popup.
    auto id = co_await Guarded(handler->UserProfileService().GetUserId(username), end);
    if (!IsRun(run)) co_return;
    if (!id.Success || id.Data.Id.empty()) {
        EndRun(run);
        co_return;
    }
    auto kicked = co_await Guarded(handler->GroupService().KickFromGroup(groupId, id.Data.Id), end);
    if (!IsRun(run)) co_return;
    EndRun(run);
    if (!kicked.Success) {
        GroupsController::ShowGroupError(infoPopup, kicked.ErrorCode);
        co_return;
    }
    OpenInfo(_requestedGroupId);
}

void GroupInfoController::Update() {
    if (!_canUpdatePerTime) {
        _currentTimer = 0;
        return;
    }
    _currentTimer += static_cast<float>(Engine::Time::DeltaTime());
    if (_currentTimer < reloadDelay) return;
    // The excess is dropped: with a delay of 5, 4.99 plus a frame of 0.03 fires at 5.02 and counts
    // again from 0. A panel closed through its popup leaves _canUpdatePerTime set, and the test of
    // _view below keeps the timer from opening a new one.
    _currentTimer = 0;
    // a tick that finds a run under way does nothing (OpenInfo ignores it)
    if (_view && !_view->GameObject().IsDestroying() && !_requestedGroupId.empty()) OpenInfo(_requestedGroupId);
}
