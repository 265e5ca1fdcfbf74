/*
 * Sets up a player row with two clickable parts, the row itself and its invite button, for one of
 * two uses. For a friend, the row opens the chat and the button adds the user to the group; for a
 * suggested player, the row opens the profile and the button sends a friend request. The first
 * Setup call wins, since both share one init flag. Display and the friendship check are left to
 * the helpers that the friend row uses too.
 */
#include "social/FriendInviteInstanceView.h"
#include "account/IAvatarView.h"
#include "account/LevelText.h"
#include "account/PlayerProfileController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "social/FriendChatController.h"
#include "social/FriendInstanceView.h"
#include "social/FriendsController.h"
#include "social/IGroupInfoController.h"

void FriendInviteInstanceView::Setup(const User& user) {
    if (_isInit) return;
    _isInit = true;
    _chatController = Engine::Ref<FriendChatController>(Engine::Scenes::FindFirst<FriendChatController>());
    // The lookup tries the screen above the row first, so with several group panels loaded the row
    // talks to its own. The interface pointer is cast back to a component because that is what the
    // Ref holds.
    if (auto* info = FriendRows::Find<IGroupInfoController>(*this))
        _groupInfo = Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(info));
    FriendRows::ShowPlayer(usernameText.Get(), avatar.Get(), levelText.Get(), user.Username, user.Profile, user.XP);
    _btn = Engine::Ref<Engine::Ui::Button>(GetComponent<Engine::Ui::Button>());
    // these two play no click sound
    if (auto* btn = _btn.Get())
        btn->OnClick().AddListener(*this, [this, username = user.Username] { OpenChat(username); });
    // The id is copied into the listener, as the user reference is only sure to be valid during
    // Setup. The controller is looked up through its Ref at click time, so a click after it has
    // gone does nothing.
    if (auto* btn = inviteBtn.Get())
        btn->OnClick().AddListener(*this, [this, userId = user.Id] {
            if (auto* info = dynamic_cast<IGroupInfoController*>(_groupInfo.Get())) info->AddUser(userId);
        });
}

void FriendInviteInstanceView::Setup(const UserProfilePacket& profile) {
    if (_isInit) return;
    _isInit = true;
    _chatController = Engine::Ref<FriendChatController>(Engine::Scenes::FindFirst<FriendChatController>());
    if (auto* info = FriendRows::Find<IGroupInfoController>(*this))
        _groupInfo = Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(info));
    _playerProfile = Engine::Ref<PlayerProfileController>(Engine::Scenes::FindFirst<PlayerProfileController>());
    // Found from the row upwards like the group info, while the profile controller is taken from
    // anywhere in the loaded scenes.
    _friendsController = Engine::Ref<FriendsController>(FriendRows::Find<FriendsController>(*this));
    FriendRows::ShowPlayer(usernameText.Get(), avatar.Get(), levelText.Get(), profile.Username, profile.Details,
                           profile.XP);
    _btn = Engine::Ref<Engine::Ui::Button>(GetComponent<Engine::Ui::Button>());
    if (auto* btn = _btn.Get())
        btn->OnClick().AddListener(*this, [this, username = profile.Username] {
            if (auto* profiles = _playerProfile.Get()) profiles->OpenUserProfile(username);
        });
    if (auto* btn = inviteBtn.Get())
        btn->OnClick().AddListener(*this, [this, username = profile.Username] {
            if (auto* friends = _friendsController.Get()) friends->SubmitRequestAsync(username);
            // one request per row, whatever its answer
            if (auto* b = inviteBtn.Get()) b->SetInteractable(false);
        });
}

void FriendInviteInstanceView::OpenChat(const std::string& username) {
    FriendRows::OpenChatIfFriend(_chatController.Get(), username);
}

Engine::Task<bool> FriendInviteInstanceView::IsMyFriend(std::string username) {
    return FriendInstanceView::IsMyFriend(std::move(username));
}
