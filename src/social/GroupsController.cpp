/*
 * Runs the group screens: it loads the two group lists, opens a group's chat panel and carries out
 * joining and leaving. Public methods start flows that ask the group service, wait, and then pass
 * the answer to a view or panel. Two flags steer this: _isLoaded keeps LoadGroups from repeating
 * itself, and _isPending lets one panel opening run at a time. After a wait the flows fetch views
 * and panels anew, as these may be gone by then.
 */
#include "social/GroupsController.h"
#include "engine/core/Errors.h"
#include "engine/localization/Localization.h"
#include "foundation/ConfirmPopup.h"
#include "foundation/DataHolder.h"
#include "foundation/InfoPopup.h"
#include "foundation/SaveManager.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "social/GroupCreationController.h"
#include "social/GroupInfoController.h"
#include "social/GroupMainController.h"
#include "social/GroupMainView.h"
#include "social/GroupService.h"
#include "social/GroupsControllerView.h"

namespace {
constexpr const char* LAST_CHAT_GROUP_KEY = "last_chat_group";

// Null when there is no network client; the flows then end without a request.
std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    return Game::Network::NetworkClient::Instance().ServiceHandler();
}
} // namespace

// An absent code equals none of these strings, so it ends at the empty key like an unknown code,
// and ShowGroupError then shows no popup.
std::string GroupsController::GetGroupErrorKey(const std::optional<std::string>& errorCode) {
    if (errorCode == "groupLimitReached") return "GROUP_LIMIT_REACHED";
    if (errorCode == "groupIsPrivate") return "GROUP_IS_PRIVATE";
    if (errorCode == "forbidden") return "GROUP_FORBIDDEN";
    return "";
}

void GroupsController::ShowGroupError(const Engine::Template& popupTemplate,
                                      const std::optional<std::string>& errorCode) {
    const std::string key = GetGroupErrorKey(errorCode);
    if (key.empty() || !popupTemplate) return;
    auto& popup = Engine::Instantiate<InfoPopup>(popupTemplate);
    popup.Setup(Engine::L10n::Localization::GetString("Errors", key), std::nullopt, "", nullptr);
}

GroupsControllerView* GroupsController::View() {
    // Looked up on first use and again whenever the stored Ref is empty.
    if (!_view) _view = Engine::Ref<GroupsControllerView>(GetComponent<GroupsControllerView>());
    return _view.Get();
}

void GroupsController::Start() {
    if (auto* view = View()) view->Init(*this);
    if (!SaveManager::HasKey(LAST_CHAT_GROUP_KEY)) return;
    const auto groupId = SaveManager::Get<std::string>(LAST_CHAT_GROUP_KEY);
    OpenGroupMain(groupId);
    // Removed once used, so the remembered group is reopened on one start and not on every later
    // one.
    SaveManager::Remove(LAST_CHAT_GROUP_KEY);
    SaveManager::Save();
}

void GroupsController::RefreshGroups() {
    _isLoaded = false;
    LoadGroups();
}

void GroupsController::LoadGroups() {
    if (_isLoaded) return;
    // Set before the requests are sent, so a second call during the wait starts no second pair. It
    // means that loading was begun, not that it succeeded.
    _isLoaded = true;
    Engine::StartFlow(*this, LoadMyGroups());
    Engine::StartFlow(*this, LoadRecommendedGroups());
}

Engine::Task<> GroupsController::LoadMyGroups() {
    if (auto* view = View()) {
        // The old rows go before the request, so the list never shows them beside the new ones.
        view->DestroyGroupInstances();
        view->ShowLoading();
    }
    auto handler = Handler();
    if (!handler) co_return;
    auto resultTask = handler->GroupService().GetMyGroups();
    auto result = co_await resultTask;
    if (!result.Success) co_return;
    if (auto* view = View()) {
        view->LoadMyGroups(result.Data.Data);
        view->HideLoading();
    }
}

Engine::Task<> GroupsController::LoadRecommendedGroups() {
    Game::Network::Rest::Services::Authentication::Models::PlayerSchema record;
    // The request must name the player so that the server can leave out groups already joined;
    // without a loaded record nothing is asked.
    if (!DataHolder::HasInstance() || !DataHolder::Instance().GetLoadedData(record)) co_return;
    auto handler = Handler();
    if (!handler) co_return;
    auto resultTask = handler->GroupService().GetRecommendedGroups(record.Id);
    auto result = co_await resultTask;
    if (!result.Success) co_return;
    if (auto* view = View()) view->LoadRecommendedGroups(result.Data.Data);
}

// While one opening waits for its answer, further calls are dropped, whatever their group:
// choosing A and then B before A has answered opens A only.
void GroupsController::OpenGroupMain(const std::string& groupId) {
    if (_isPending) return;
    _isPending = true;
    Engine::StartFlow(*this, OpenGroupMainFlow(groupId));
}

// The id is taken by value because the flow outlives the call; a reference to Start's local string
// would dangle after the first wait. LeaveFlow and JoinFlow do the same.
Engine::Task<> GroupsController::OpenGroupMainFlow(std::string groupId) {
    auto* main = groupMain.Get();
    auto handler = Handler();
    if (!main || !handler) {
        _isPending = false;
        co_return;
    }
    main->OpenPanel();
    // Remembers which panel this request belongs to, for the comparison after the wait.
    Engine::Ref<GroupMainView> panel(main->View());
    auto resultTask = handler->GroupService().GetGroupInfo(groupId);
    Game::Network::Rest::Models::RequestResult<GroupInfoPacket> result;
    try {
        result = co_await resultTask;
    } catch (const Engine::OperationCanceledError&) {
        throw;
    } catch (...) {
        // an answer that does not read as a group ends this opening only
        _isPending = false;
        // The flag is freed before rethrowing, since OpenGroupMain turns every call away while it
        // is set.
        throw;
    }
    _isPending = false;
    // Set even if the panel was closed meanwhile; a failed request leaves an empty packet here
    // instead of the previous group.
    CurrentGroup = result.Success ? result.Data : GroupInfoPacket{};
    // the group goes only into the panel opened for it
    auto* mainNow = groupMain.Get();
    // A panel closed during the wait leaves the Ref empty, and one opened since is a different
    // view; in both cases the answer is not shown.
    if (!result.Success || !mainNow || !panel || mainNow->View() != panel.Get()) co_return;
    mainNow->LoadGroupInfo(result.Data);
}

// No packet means a new group; StartEdit opens the same panel with the group to edit.
void GroupsController::StartCreation() {
    if (auto* c = groupCreation.Get()) c->OpenPanel(std::nullopt);
}

void GroupsController::StartEdit(const GroupInfoPacket& packet) {
    if (auto* c = groupCreation.Get()) c->OpenPanel(packet);
}

// Only the id is passed on, not the edited packet.
void GroupsController::EndEdit(const GroupInfoPacket& packet) {
    if (auto* info = groupInfo.Get()) info->OpenInfo(packet.Id);
}

void GroupsController::OpenGroupInfo(const std::string& groupId) {
    if (auto* info = groupInfo.Get()) info->OpenInfo(groupId);
}

// Both ways end in the same LeaveFlow; an owner only gets there by confirming, and without a popup
// template an owner's call does nothing.
void GroupsController::LeaveGroup(const std::string& groupId, bool isOwner) {
    if (!isOwner) {
        Engine::StartFlow(*this, LeaveFlow(groupId));
        return;
    }
    if (!confirmPopup) return;
    auto& popup = Engine::Instantiate<ConfirmPopup>(confirmPopup);
    // The answer may come after this controller is gone, so the callback holds a Ref and starts
    // the flow only if it still resolves.
    Engine::Ref<GroupsController> self(*this);
    popup.Setup(Engine::L10n::Localization::GetString("Group_UI", "REMOVE_GROUP_WARNING"), nullptr,
                [self, groupId] {
                    if (auto* c = self.Get()) Engine::StartFlow(*c, c->LeaveFlow(groupId));
                });
}

Engine::Task<> GroupsController::LeaveFlow(std::string groupId) {
    auto handler = Handler();
    if (!handler) co_return;
    auto resultTask = handler->GroupService().LeaveGroup(groupId);
    auto result = co_await resultTask;
    if (!result.Success) co_return;
    if (auto* main = groupMain.Get()) main->Close();
    // LoadGroups returns at once while the flag is set, so it has to be cleared for the lists to
    // lose the group just left.
    _isLoaded = false;
    LoadGroups();
}

void GroupsController::JoinGroup(const std::string& groupId) {
    Engine::StartFlow(*this, JoinFlow(groupId));
}

Engine::Task<> GroupsController::JoinFlow(std::string groupId) {
    auto handler = Handler();
    if (!handler) co_return;
    auto resultTask = handler->GroupService().JoinGroup(groupId);
    auto result = co_await resultTask;
    // A refused join leaves the info panel open and the lists as they are; for example
    // "groupIsPrivate" shows the text of GROUP_IS_PRIVATE.
    if (!result.Success) {
        ShowGroupError(infoPopup, result.ErrorCode);
        co_return;
    }
    if (auto* info = groupInfo.Get()) info->Close();
    _isLoaded = false;
    LoadGroups();
}
