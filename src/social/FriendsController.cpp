/*
 * Loads the friends screen's three lists and carries out friend removal and friend requests. A
 * full load runs once until Refresh clears its flag; besides it, Update polls the requests and
 * accepted friends on a timer while polling is allowed. Both paths use the same fetch methods and
 * may overlap, so each list numbers its fetches and drops an answer older than the one shown.
 * Results go to the view, which is looked up on first need.
 */
#include "social/FriendsController.h"
#include "account/UserProfileService.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/UnhandledErrors.h"
#include "engine/localization/Localization.h"
#include "foundation/InfoPopup.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "social/FriendsControllerView.h"
#include "social/FriendsService.h"

#include <optional>

namespace {
using Game::Network::Rest::Services::Friends::Enums::RequestStatus;
using FriendRequestPacket = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket;

std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    return Game::Network::NetworkClient::Instance().ServiceHandler();
}

// Awaits one fetch of a poll: an error ends that fetch only, and is reported as any flow's would be.
Engine::Task<> AwaitReported(Engine::Task<> fetch) {
    try {
        co_await fetch;
    } catch (const Engine::OperationCanceledError&) {
        // Cancellation has to pass through, so that the poll itself ends instead of going on to
        // its next fetch.
        throw;
    } catch (...) {
        Engine::UnhandledErrors::Report("async flow", std::current_exception());
    }
}
} // namespace

// Turns a server error code into a localization key. The match is exact; any other code, including
// the empty one used when the server gave none, becomes NOT_DEFINED.
std::string FriendsController::GetLocalizedErrorCode(const std::string& errorCode) {
    if (errorCode == "alreadyExists") return "ALREADY_EXIST";
    if (errorCode == "alreadyInvited") return "ALREADY_INVITED";
    if (errorCode == "userNotFound") return "USER_NOT_FOUND";
    if (errorCode == "friendLimitReached") return "FRIENDS_LIMIT_REACHED";
    return "NOT_DEFINED";
}

FriendsControllerView* FriendsController::View() {
    // the tab that shows the screen may ask for a load before the screen has started
    if (!_view) _view = Engine::Ref<FriendsControllerView>(GetComponent<FriendsControllerView>());
    return _view.Get();
}

void FriendsController::Start() {
    _view = Engine::Ref<FriendsControllerView>(GetComponent<FriendsControllerView>());
}

void FriendsController::Update() {
    if (!_canUpdateRequests) {
        // Cleared while polling is off, so switching it on waits a full delay before the first
        // poll.
        _currentTimer = 0;
        return;
    }
    _currentTimer += static_cast<float>(Engine::Time::DeltaTime());
    // a due poll waits while the previous one is unanswered, so polls never pile up on a slow server
    if (_currentTimer < refreshDelay || _pollsInFlight > 0) return;
    _currentTimer = 0;
    Engine::StartFlow(*this, PollOnce(AwaitReported(LoadFriendRequests()), AwaitReported(LoadAcceptedFriends())));
}

Engine::Task<> FriendsController::PollOnce(Engine::Task<> requests, Engine::Task<> friends) {
    // Counts the pair of fetches as one poll. Ordinary errors are caught in AwaitReported, so a
    // failed fetch still reaches the decrement; otherwise polling would stop for good.
    ++_pollsInFlight;
    co_await requests;
    co_await friends;
    --_pollsInFlight;
}

void FriendsController::Refresh() {
    _isLoaded = false;
    LoadFriends();
}

void FriendsController::LoadFriends() {
    if (_isLoaded) return;
    // Set before the flow starts, so a second call during the load doesn't start another one.
    _isLoaded = true;
    Engine::StartFlow(*this, LoadSequence());
}

// Awaits the fetches one after another, and the loading display goes away only after the last. A
// failed result just leaves its list as it was and the sequence goes on.
Engine::Task<> FriendsController::LoadSequence() {
    if (auto* view = View()) view->ShowLoading();
    auto requests = LoadFriendRequests();
    co_await requests;
    auto friends = LoadAcceptedFriends();
    co_await friends;
    auto recommended = LoadRecommendedPlayers();
    co_await recommended;
    if (auto* view = View()) view->HideLoading();
}

Engine::Task<> FriendsController::LoadFriendRequests() {
    auto handler = Handler();
    if (!handler) co_return;
    // Numbered before the wait, so the numbers follow the order of sending. If fetches 1 and 2 are
    // under way and 2 answers first, applied becomes 2 and the late answer 1 is dropped, as 1 < 2.
    // If 1 answers first, both are shown in turn. A failed fetch doesn't move applied.
    const uint64_t fetch = ++_requestFetches.started;
    auto resultTask = handler->FriendsService().GetFriendRequests();
    auto result = co_await resultTask;
    if (!result.Success || !result.Data || fetch < _requestFetches.applied) co_return;
    _requestFetches.applied = fetch;
    std::vector<FriendRequestPacket> incoming;
    // Requests sent by the local player are left out, since only the receiver can accept or
    // reject.
    for (const auto& record : *result.Data)
        if (record.Status == RequestStatus::Pending && !record.Requester.IsMe()) incoming.push_back(record);
    if (auto* view = View()) {
        view->LoadFriendRequests(incoming);
        view->RebuildLayouts();
    }
}

Engine::Task<> FriendsController::LoadAcceptedFriends() {
    auto handler = Handler();
    if (!handler) co_return;
    // Has its own counters, so a late answer for requests never makes a friends answer look old.
    const uint64_t fetch = ++_friendFetches.started;
    auto resultTask = handler->FriendsService().GetFriends();
    auto result = co_await resultTask;
    if (!result.Success || !result.Data || fetch < _friendFetches.applied) co_return;
    _friendFetches.applied = fetch;
    std::vector<FriendRequestPacket::User> friends;
    for (const auto& record : *result.Data)
        if (record.Status == RequestStatus::Accepted) friends.push_back(record.GetFriendUser());
    if (auto* view = View()) {
        view->LoadFriends(friends);
        view->RebuildLayouts();
    }
}

Engine::Task<> FriendsController::LoadRecommendedPlayers() {
    if (_isRecommendedLoaded) co_return;
    // Set before the wait and not cleared by Refresh, so the suggestions stay the same across
    // reloads while the other two lists are fetched again.
    _isRecommendedLoaded = true;
    auto handler = Handler();
    if (!handler) co_return;
    auto resultTask = handler->FriendsService().GetRandomUsers();
    auto result = co_await resultTask;
    if (!result.Success || !result.Data) co_return;
    if (auto* view = View()) {
        view->LoadRecommendedUsers(*result.Data);
        view->RebuildLayouts();
    }
}

void FriendsController::RemoveFriend(const std::string& friendId) {
    Engine::StartFlow(*this, RemoveFriendFlow(friendId));
}

Engine::Task<> FriendsController::RemoveFriendFlow(std::string friendId) {
    if (auto handler = Handler()) {
        auto removeTask = handler->FriendsService().RemoveFriend(friendId);
        co_await removeTask;
    }
    // Reloads even when the removal was refused or there was no handler, so the list shows the
    // server's state rather than a guess.
    Refresh();
}

void FriendsController::SubmitRequestAsync(const std::string& username,
                                           std::function<void(const std::string&)> onFailure,
                                           std::function<void()> onSuccess) {
    Engine::StartFlow(*this, SubmitRequestFlow(username, std::move(onFailure), std::move(onSuccess)));
}

Engine::Task<> FriendsController::SubmitRequestFlow(std::string username,
                                                    std::function<void(const std::string&)> onFailure,
                                                    std::function<void()> onSuccess) {
    // Captures by reference, which holds because the callbacks live in this coroutine's own frame
    // and the lambda is used only inside it. A missing code becomes an empty string, hence
    // NOT_DEFINED.
    auto fail = [&](const std::optional<std::string>& errorCode) {
        if (onFailure) onFailure(GetLocalizedErrorCode(errorCode.value_or("")));
    };
    auto handler = Handler();
    if (!handler) {
        fail(std::nullopt);
        co_return;
    }
    // Three calls, each needing the one before: the name gives an id, the id a profile, and the
    // profile's id goes into the request. The first failure reports its own code and ends the
    // flow, so an unknown name never reaches the send.
    auto idTask = handler->UserProfileService().GetUserId(username);
    auto id = co_await idTask;
    if (!id.Success) {
        fail(id.ErrorCode);
        co_return;
    }
    auto profileTask = handler->UserProfileService().GetProfile(id.Data.Id);
    auto profile = co_await profileTask;
    if (!profile.Success) {
        fail(profile.ErrorCode);
        co_return;
    }
    auto sendTask = handler->FriendsService().SendFriendRequest(profile.Data.Id);
    auto sent = co_await sendTask;
    if (!sent.Success) {
        fail(sent.ErrorCode);
        co_return;
    }
    // The popup is optional; without a template, success is still reported through onSuccess.
    if (requestSentPopup) {
        auto& popup = Engine::Instantiate<InfoPopup>(requestSentPopup);
        popup.Setup(Engine::L10n::Localization::GetString("Friends_UI", "FRIEND_REQUEST_SENT"), std::nullopt, "",
                    nullptr);
    }
    if (onSuccess) onSuccess();
}
