/*
 * Shows one incoming friend request and answers it by the requester's id. Both answers remove the
 * row without waiting for the server. Accepting runs a flow that reloads the friends screen after
 * the reply, while rejecting sends its call and leaves the screen alone.
 */
#include "social/FriendRequestInstanceView.h"
#include "account/IAvatarView.h"
#include "account/LevelText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "social/FriendInstanceView.h"
#include "social/FriendsController.h"
#include "social/FriendsService.h"

namespace {

std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    return Game::Network::NetworkClient::Instance().ServiceHandler();
}

// Bound to the screen: the reload is its work, and the row is gone by then.
Engine::Task<> AcceptFlow(std::shared_ptr<Game::Network::Rest::ServiceHandler> handler,
                          Engine::Ref<FriendsController> screen, std::string requesterId) {
    auto acceptTask = handler->FriendsService().AcceptFriendRequest(requesterId);
    co_await acceptTask;
    if (auto* s = screen.Get()) s->Refresh();
}

} // namespace

void FriendRequestInstanceView::Setup(FriendsController& controller, const FriendRequestPacket& packet) {
    _controller = Engine::Ref<FriendsController>(controller);
    // Copied because the clicks need the requester's id long after the caller's packet may be
    // gone. Setup is meant to run once per row: it has no guard, and a second call would bind the
    // buttons again.
    _packet = packet;
    const auto& other = _packet.GetFriendUser();
    FriendRows::ShowPlayer(usernameText.Get(), avatar.Get(), levelText.Get(), other.Username, other.Profile,
                           other.XP);
    if (auto* btn = acceptBtn.Get()) btn->OnClick().AddListener(*this, [this] { AcceptRequest(); });
    if (auto* btn = rejectBtn.Get()) btn->OnClick().AddListener(*this, [this] { RejectRequest(); });
}

void FriendRequestInstanceView::AcceptRequest() {
    Engine::Destroy(GameObject());
    auto handler = Handler();
    // Without a network client the row still disappears, but nothing is sent and no reload
    // follows.
    if (!handler) return;
    auto flow = AcceptFlow(handler, _controller, _packet.Requester.Id);
    // With the screen gone the flow runs without an owner, so the acceptance is still sent and
    // only the reload is skipped.
    if (auto* screen = _controller.Get())
        Engine::StartFlow(*screen, flow);
    else
        Engine::StartFlow(flow);
}

void FriendRequestInstanceView::RejectRequest() {
    if (auto handler = Handler()) Engine::StartFlow(handler->FriendsService().RejectFriendRequest(_packet.Requester.Id));
    Engine::Destroy(GameObject());
}
