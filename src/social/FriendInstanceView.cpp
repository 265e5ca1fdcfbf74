/*
 * Fills a row with a player's name, avatar and level and wires its clicks, either for a friend or
 * for a group member. Each Setup first finds its controllers, then calls Show, which fills the
 * widgets and finds the row's own button, and binds the clicks last, so Show has to come before
 * that button is bound. A friend's click runs through OpenChatIfFriend and a fresh IsMyFriend
 * check before the chat opens; a member's click depends on the moderator state at that moment. A
 * controller that the chosen Setup didn't look up stays unset, and actions that need it do
 * nothing.
 */
#include "social/FriendInstanceView.h"
#include "account/IAvatarView.h"
#include "account/LevelText.h"
#include "account/PlayerProfileController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "social/FriendChatController.h"
#include "social/FriendsService.h"
#include "social/IGroupInfoController.h"

#include <algorithm>

namespace {

// The name is taken by value because the flow is suspended during the check and can outlive the
// caller's string. The controller is held as a Ref and asked for again after the wait, since it
// may be gone by then.
Engine::Task<> OpenChatFlow(Engine::Ref<FriendChatController> chat, std::string username) {
    auto check = FriendInstanceView::IsMyFriend(username);
    const bool isFriend = co_await check;
    if (!isFriend) co_return;
    if (auto* c = chat.Get()) c->OpenChatPanel(username);
}

// Binds a button to the action, with the click sound after it.
void BindWithClick(Engine::Component& owner, const Engine::Ref<Engine::Ui::Button>& ref,
                   std::function<void()> action) {
    if (auto* btn = ref.Get()) {
        btn->OnClick().AddListener(owner, std::move(action));
        btn->OnClick().AddListener(owner, [] { AudioManager::Click(); });
    }
}

// The interface can't be held in a Ref of its own here, so the row stores the component and casts
// on each use. An unset Ref gives null, since a dynamic_cast of null is null, so callers test one
// pointer for both cases.
IGroupInfoController* GroupInfo(const Engine::Ref<Engine::Component>& ref) {
    return dynamic_cast<IGroupInfoController*>(ref.Get());
}

} // namespace

// Each widget is optional: a row without a level display passes null for it, and xp is then
// unused.
void FriendRows::ShowPlayer(Engine::Ui::Text* name, IAvatarView* avatar, LevelText* level,
                            const std::string& username,
                            const Game::Network::Rest::Services::UserProfile::Models::ProfileDetailsPacket& profile,
                            int64_t xp) {
    if (name) name->SetPlainText(username);
    if (avatar) avatar->Setup(profile.Avatar, profile.AvatarCover);
    if (level) level->SetXP(xp);
}

void FriendRows::OpenChatIfFriend(FriendChatController* chat, const std::string& username) {
    // Tested first because the controller is dereferenced below, as the owner of the flow and for
    // its Ref.
    if (!chat || username.empty()) return;
    Engine::StartFlow(*chat, OpenChatFlow(Engine::Ref<FriendChatController>(*chat), username));
}

Engine::Task<bool> FriendInstanceView::IsMyFriend(std::string username) {
    if (!Game::Network::NetworkClient::HasInstance()) co_return false;
    auto handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) co_return false;
    auto friendsTask = handler->FriendsService().GetFriends();
    auto friends = co_await friendsTask;
    // A failed call counts as "not a friend", so a chat stays closed when the list can't be
    // fetched. An empty list gives false as well.
    if (!friends.Success || !friends.Data) co_return false;
    co_return std::ranges::any_of(*friends.Data,
                                  [&](const auto& record) { return record.GetFriendUser().Username == username; });
}

void FriendInstanceView::Show(const std::string& username,
                              const Game::Network::Rest::Services::UserProfile::Models::ProfileDetailsPacket& profile,
                              int64_t xp) {
    FriendRows::ShowPlayer(usernameText.Get(), avatar.Get(), level.Get(), username, profile, xp);
    _username = username;
    // Both start hidden, so SetAsAdmin has an effect only when called after Setup.
    if (auto* o = optionsPanel.Get()) o->SetActive(false);
    if (auto* o = adminText.Get()) o->SetActive(false);
    _btn = Engine::Ref<Engine::Ui::Button>(GetComponent<Engine::Ui::Button>());
}

void FriendInstanceView::Setup(const User& user) {
    // The flag is shared by both setups: whichever runs first decides what the row does. Binding
    // again would add listeners, and one click would act twice.
    if (_isInit) return;
    _isInit = true;
    _chatController = Engine::Ref<FriendChatController>(Engine::Scenes::FindFirst<FriendChatController>());
    Show(user.Username, user.Profile, user.XP);
    BindWithClick(*this, _btn, [this] { OpenChat(); });
}

void FriendInstanceView::Setup(const GroupMemberPacket& member) {
    if (_isInit) return;
    _isInit = true;
    if (auto* info = FriendRows::Find<IGroupInfoController>(*this))
        _groupInfoController = Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(info));
    _playerProfileController =
        Engine::Ref<PlayerProfileController>(Engine::Scenes::FindFirst<PlayerProfileController>());
    Show(member.User.Username, member.User.Details, member.User.XP);
    BindWithClick(*this, _btn, [this] { OpenOptions(); });
    BindWithClick(*this, closeBtn, [this] { HideOptions(); });
    BindWithClick(*this, openProfileBtn, [this] {
        OpenProfile();
        HideOptions();
    });
    BindWithClick(*this, kickBtn, [this] { Kick(); });
}

void FriendInstanceView::OpenOptions() {
    auto* info = GroupInfo(_groupInfoController);
    // Asked at each click rather than stored at setup, so a change of role counts at once. Without
    // a group info controller the row behaves as for a plain member.
    if (info && info->AmIModerator()) {
        if (auto* o = optionsPanel.Get()) o->SetActive(true);
    } else {
        OpenProfile();
    }
}

void FriendInstanceView::HideOptions() {
    if (auto* o = optionsPanel.Get()) o->SetActive(false);
}

void FriendInstanceView::OpenProfile() {
    if (_username.empty()) return;
    if (auto* profiles = _playerProfileController.Get()) profiles->OpenUserProfile(_username);
}

void FriendInstanceView::Kick() {
    if (_username.empty()) return;
    // The options close right after the call, without waiting for an outcome.
    if (auto* info = GroupInfo(_groupInfoController)) info->KickUser(_username);
    HideOptions();
}

void FriendInstanceView::OpenChat() {
    FriendRows::OpenChatIfFriend(_chatController.Get(), _username);
}

void FriendInstanceView::SetAsAdmin() {
    if (auto* o = adminText.Get()) o->SetActive(true);
}

void FriendInstanceView::SetAsMember() {
    if (auto* o = adminText.Get()) o->SetActive(false);
}
