/*
 * Opens the group panel, loads what it shows and sends what the player entered. BeginRun gives
 * each opening or submit a number, and OpenFlow compares its number with the current one after
 * every wait, so an answer for a closed panel is dropped. SendFlow sends the group, invites the
 * chosen users, closes the panel and reloads the groups screen. Both flows share _isPending, which
 * makes OpenPanel, CreateGroup and UpdateGroup do nothing while a run is under way.
 */
#include "social/GroupCreationController.h"
#include "account/AssetsService.h"
#include "account/WealthManager.h"
#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "network/settings/GameSettingsService.h"
#include "social/FriendsService.h"
#include "social/GroupCreationView.h"
#include "social/GroupService.h"
#include "social/GroupsController.h"

namespace {
using Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse;

// Null when there is no network client, so the flows test the result before using it.
std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    return Game::Network::NetworkClient::Instance().ServiceHandler();
}
} // namespace

GroupCreationView* GroupCreationController::View() const {
    return _view.Get();
}

BasePopup* GroupCreationController::GetBase() const {
    return PopupOf(_view);
}

void GroupCreationController::Start() {
    _groupsController = Engine::Ref<GroupsController>(Engine::Scenes::FindFirst<GroupsController>());
}

// Looks again when Start found nothing or the object found has gone; the result can still be null.
GroupsController* GroupCreationController::Groups() {
    if (!_groupsController)
        _groupsController = Engine::Ref<GroupsController>(Engine::Scenes::FindFirst<GroupsController>());
    return _groupsController.Get();
}

// Numbers only grow, so an old flow can never match again. An opening gets 1, closing its panel
// moves _run to 2, the flow then sees that 1 is out of date, and the next opening gets 3.
uint64_t GroupCreationController::BeginRun() {
    _isPending = true;
    return ++_run;
}

// A late flow must not clear the flag of a newer run: when run 1 ends while _run is 3, nothing
// changes.
void GroupCreationController::EndRun(uint64_t run) {
    if (IsRun(run)) _isPending = false;
}

void GroupCreationController::OpenPanel(const std::optional<GroupInfoPacket>& existingGroup) {
    if (_isPending || !viewTemplate) return;
    const uint64_t run = BeginRun();
    auto& view = Engine::Instantiate<GroupCreationView>(viewTemplate);
    // Set before the close action is added, because that action compares its own panel with _view.
    _view = Engine::Ref<GroupCreationView>(view);
    view.Init(*this);
    if (auto* popup = view.GetComponent<BasePopup>()) {
        // The action holds references instead of raw pointers, as the controller may be gone by
        // the time the popup closes.
        Engine::Ref<GroupCreationController> self(*this);
        Engine::Ref<GroupCreationView> ref(view);
        popup->AddActionsOnClose([self, ref] {
            auto* c = self.Get();
            // Closing an older panel must not cancel the run of the one that replaced it.
            if (!c || ref != c->_view) return;
            // a closed panel's opening or request changes nothing more; the next opening starts at once
            ++c->_run;
            c->_isPending = false;
        });
    }
    Engine::StartFlow(*this, OpenFlow(run, _view, existingGroup));
}

// The group is taken by value, since the flow can resume after the caller's object is gone.
Engine::Task<> GroupCreationController::OpenFlow(uint64_t run, Engine::Ref<GroupCreationView> view,
                                                 std::optional<GroupInfoPacket> existingGroup) {
    auto handler = Handler();
    if (!handler) {
        EndRun(run);
        co_return;
    }
    try {
        auto avatarsTask = handler->AssetsService().GetGroupAvatars();
        auto avatars = co_await avatarsTask;
        // A flow that is out of date leaves without EndRun: closing the panel has already cleared
        // the flag, or the flag belongs to a newer run.
        if (!IsRun(run) || !view) co_return;
        _currentAvatars = avatars ? *avatars : std::vector<AssetPacket>{};
        // This has to come before LoadFriends, which uses the stored group to leave out its
        // members. A new group starts with a random avatar instead, and the test for an empty list
        // keeps the draw from having nothing to choose from.
        if (existingGroup)
            view->LoadExistingGroup(*existingGroup);
        else if (!_currentAvatars.empty())
            view->SetAvatar(_currentAvatars[static_cast<size_t>(
                Engine::Random::Range(0, static_cast<int>(_currentAvatars.size())))]);

        std::optional<GameSettingsResponse> settings;
        GameSettingsResponse cached;
        // Settings loaded earlier save a request; a successful fetch below is stored as JSON text
        // for the next opening. A fetch that fails leaves settings empty.
        if (DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(cached)) {
            settings = cached;
        } else {
            auto settingsTask = handler->GameSettingsService().GetGameSettingsAsync();
            auto fetched = co_await settingsTask;
            if (!IsRun(run) || !view) co_return;
            if (fetched.Success) {
                if (DataHolder::HasInstance())
                    DataHolder::Instance().AddLoadedData<GameSettingsResponse>(Engine::Json::ToText(fetched.Data));
                settings = fetched.Data;
            }
        }
        // without settings no cost is known: nothing can be charged, so nothing can be created
        if (settings) view->SetCreationCost(settings->CreateGroupCost);

        // LoadFriends only appends, so the old rows go first; if the request then fails, the list
        // stays empty.
        view->DestroyFriendsInstances();
        auto friendsTask = handler->FriendsService().GetFriends();
        auto friends = co_await friendsTask;
        if (!IsRun(run) || !view) co_return;
        if (friends.Success && friends.Data) view->LoadFriends(*friends.Data);
    } catch (const Engine::OperationCanceledError&) {
        throw;
    } catch (...) {
        // The run ends before the error travels on, otherwise the controller would refuse every
        // opening and submit until the panel is closed.
        EndRun(run);
        throw;
    }
    EndRun(run);
}

Engine::Task<> GroupCreationController::CreateGroup(CreateGroupPacket packet, std::vector<User> usersToAdd) {
    if (_isPending) return Engine::Tasks::CompletedTask();
    // The missing group id is what marks a creation for SendFlow. The task is both started as this
    // controller's flow and returned, so the caller can wait for the same work.
    auto task = SendFlow(BeginRun(), _view, std::nullopt, std::move(packet), std::move(usersToAdd));
    Engine::StartFlow(*this, task);
    return task;
}

Engine::Task<> GroupCreationController::UpdateGroup(std::string groupId, CreateGroupPacket packet,
                                                    std::vector<User> usersToAdd) {
    if (_isPending) return Engine::Tasks::CompletedTask();
    auto task = SendFlow(BeginRun(), _view, std::move(groupId), std::move(packet), std::move(usersToAdd));
    Engine::StartFlow(*this, task);
    return task;
}

Engine::Task<> GroupCreationController::SendFlow(uint64_t run, Engine::Ref<GroupCreationView> view,
                                                 std::optional<std::string> groupId, CreateGroupPacket packet,
                                                 std::vector<User> usersToAdd) {
    auto handler = Handler();
    const bool creating = !groupId;
    Game::Network::Rest::Models::RequestResult<GroupInfoPacket> result;
    if (handler) {
        try {
            auto sentTask = creating ? handler->GroupService().CreateGroup(packet)
                                     : handler->GroupService().UpdateGroup(*groupId, packet);
            result = co_await sentTask;
        } catch (const Engine::OperationCanceledError&) {
            throw;
        } catch (...) {
            EndRun(run);
            // The panel took the cost from the local coins before sending, so a creation that
            // throws reloads the balance. An edit costs nothing and skips this.
            if (creating && WealthManager::HasInstance()) WealthManager::Instance().UpdateWealth();
            throw;
        }
    }
    // The run ends as soon as the group call is answered; the invitations below no longer hold the
    // controller.
    EndRun(run);
    if (!result.Success) {
        // the server took nothing: the mirror follows its balance again
        if (creating && WealthManager::HasInstance()) WealthManager::Instance().UpdateWealth();
        GroupsController::ShowGroupError(infoPopup, result.ErrorCode);
        co_return;
    }
    const GroupInfoPacket group = result.Data;
    // The invitations need the id from the answer, as a new group has none before it.
    auto adding = AddUsers(group.Id, std::move(usersToAdd));
    co_await adding;
    // Only this flow's own panel is closed; one opened in the meantime stays.
    if (view && view == _view)
        if (auto* popup = PopupOf(view)) popup->Close();
    auto* groups = Groups();
    if (!groups) co_return;
    groups->MarkNotLoaded();
    groups->LoadGroups();
    if (creating)
        groups->OpenGroupMain(group.Id);
    else
        groups->EndEdit(group);
}

// Invitations go out one at a time in list order, each awaited before the next starts. An empty
// list finishes without a request.
Engine::Task<> GroupCreationController::AddUsers(std::string groupId, std::vector<User> usersToAdd) {
    auto handler = Handler();
    if (!handler) co_return;
    for (const auto& user : usersToAdd) {
        auto invited = handler->GroupService().InviteToGroup(groupId, user.Id);
        try {
            co_await invited;
        } catch (const Engine::OperationCanceledError&) {
            // Cancellation has to end the whole loop, so it is passed on before the handler below
            // can take it for one failed invitation.
            throw;
        } catch (const std::exception& e) {
            // a failed invitation leaves the others to go on
            Logger::Log::Error(std::string("GroupCreationController:: AddUsers:: ") + e.what());
        }
    }
}
