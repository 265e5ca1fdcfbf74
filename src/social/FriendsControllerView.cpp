/*
 * Fills three lists with rows built from templates and shows a list's panel only when the fill
 * made at least one row. Each load destroys the old rows, creates new ones under the list's holder
 * and marks the list as filled, which Start reads before clearing. Update works out the no-friends
 * hint every frame from the panels' active flags, so the loads leave the hint alone. The request
 * popup and the request rows are given the controller that sits on the same object as this view.
 */
#include "social/FriendsControllerView.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "social/FriendInstanceView.h"
#include "social/FriendInviteInstanceView.h"
#include "social/FriendRequestInstanceView.h"
#include "social/FriendsController.h"
#include "social/RequestToUserView.h"

#include <algorithm>

namespace {

// Destroys the rows of that type under the holder.
template <class Row>
void ClearRows(const Engine::Ref<Engine::SceneObject>& holder) {
    // Rows already on their way out are passed over, so two clears close together do not destroy
    // the same object twice.
    if (auto* h = holder.Get())
        for (auto* row : h->GetComponentsInChildren<Row>(true))
            if (!row->GameObject().IsDestroying()) Engine::Destroy(row->GameObject());
}

void SetShown(const Engine::Ref<Engine::SceneObject>& ref, bool shown) {
    if (auto* o = ref.Get()) o->SetActive(shown);
}

// A reference without an object counts as not shown.
bool IsShown(const Engine::Ref<Engine::SceneObject>& ref) {
    auto* o = ref.Get();
    return o && o->IsActiveSelf();
}

} // namespace

RequestToUserView* FriendsControllerView::RequestToUserInstance() const {
    return _requestToUserInstance.Get();
}

void FriendsControllerView::Start() {
    _controller = Engine::Ref<FriendsController>(GetComponent<FriendsController>());
    if (!_friendsFilled) ClearRows<FriendInstanceView>(friendsHolder);
    if (!_requestsFilled) ClearRows<FriendRequestInstanceView>(requestsHolder);
    if (!_usersFilled) ClearRows<FriendInviteInstanceView>(usersHolder);
    if (auto* btn = openRequestBtn.Get()) btn->OnClick().AddListener(*this, [this] { OpenRequestToUser(); });
}

// The hint shows only when all three panels are hidden. With no friends, no requests and three
// suggestions it stays off, because recomPanel is active; without suggestions it comes on.
void FriendsControllerView::Update() {
    if (IsShown(friendsPanel) || IsShown(requestsPanel))
        SetShown(notFriendsText, false);
    else
        SetShown(notFriendsText, !IsShown(recomPanel));
}

void FriendsControllerView::LoadFriends(const std::vector<FriendRequestPacket::User>& friends) {
    _friendsFilled = true;
    ClearRows<FriendInstanceView>(friendsHolder);
    // Rows are counted as they are made instead of taking friends.size(), so a missing holder or
    // template also hides the panel.
    int rows = 0;
    if (auto* holder = friendsHolder.Get(); holder && friendInstanceTemplate)
        for (const auto& user : friends) {
            Engine::Instantiate<FriendInstanceView>(friendInstanceTemplate, holder).Setup(user);
            ++rows;
        }
    SetShown(friendsPanel, rows > 0);
}

void FriendsControllerView::LoadFriendRequests(const std::vector<FriendRequestPacket>& requests) {
    _requestsFilled = true;
    ClearRows<FriendRequestInstanceView>(requestsHolder);
    // A load can arrive before Start has set _controller, so it is looked up on the same object
    // here. Without a controller no request row is made and the panel is hidden.
    auto* controller = _controller.Get();
    if (!controller) controller = GetComponent<FriendsController>();
    int rows = 0;
    if (auto* holder = requestsHolder.Get(); holder && friendRequestInstanceTemplate && controller)
        for (const auto& request : requests) {
            Engine::Instantiate<FriendRequestInstanceView>(friendRequestInstanceTemplate, holder)
                .Setup(*controller, request);
            ++rows;
        }
    SetShown(requestsPanel, rows > 0);
}

void FriendsControllerView::LoadRecommendedUsers(const std::vector<UserProfilePacket>& users) {
    _usersFilled = true;
    ClearRows<FriendInviteInstanceView>(usersHolder);
    int rows = 0;
    // Eight profiles give five rows, three give three and none hides the panel.
    const size_t count = std::min(users.size(), MAX_RECOMMENDED);
    if (auto* holder = usersHolder.Get(); holder && friendInviteInstanceTemplate)
        for (size_t i = 0; i < count; ++i) {
            Engine::Instantiate<FriendInviteInstanceView>(friendInviteInstanceTemplate, holder).Setup(users[i]);
            ++rows;
        }
    SetShown(recomPanel, rows > 0);
}

// The suggestions panel is left as it is. HideLoading does not bring the two hidden panels back;
// the next load that makes a row does.
void FriendsControllerView::ShowLoading() {
    SetShown(friendsPanel, false);
    SetShown(requestsPanel, false);
    SetShown(loading, true);
}

void FriendsControllerView::HideLoading() {
    SetShown(loading, false);
}

void FriendsControllerView::RebuildLayouts() {
    // a routine needs an active object; an inactive screen is laid out when it is shown again
    if (GameObject().IsActiveInHierarchy()) StartRoutine(RebuildLayoutsRoutine());
}

Engine::Routine FriendsControllerView::RebuildLayoutsRoutine() {
    // The wait lets the rest of the frame's changes happen before the layouts are computed, in the
    // order of rebuildLayouts.
    co_await Engine::WaitEndOfFrame{};
    for (const auto& ref : rebuildLayouts)
        if (auto* rect = ref.Get()) Engine::Ui::Layout::RebuildNow(*rect);
}

void FriendsControllerView::OpenRequestToUser() {
    if (!requestToUserPopup) return;
    auto* controller = _controller.Get();
    if (!controller) controller = GetComponent<FriendsController>();
    if (!controller) return;
    auto& popup = Engine::Instantiate<RequestToUserView>(requestToUserPopup);
    // The reference follows the newest popup; one opened earlier is not closed here.
    _requestToUserInstance = Engine::Ref<RequestToUserView>(popup);
    popup.Init(*controller);
}
