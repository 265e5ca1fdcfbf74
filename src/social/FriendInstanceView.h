#pragma once
#include "account/Models.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "social/FriendsModels.h"
#include "social/GroupMemberPacket.h"

#include <string>

namespace Engine::Ui {
class Button;
class Text;
} // namespace Engine::Ui

class FriendChatController;
class IAvatarView;
class LevelText;
class PlayerProfileController;

// What the friend rows share: how a row shows a player, and how it finds the controllers it calls.
namespace FriendRows {

// The name as plain text, the avatar with its frame, the level from the experience total.
void ShowPlayer(Engine::Ui::Text* name, IAvatarView* avatar, LevelText* level, const std::string& username,
                const Game::Network::Rest::Services::UserProfile::Models::ProfileDetailsPacket& profile,
                int64_t xp);

// The component of that type above the row (the screen it belongs to), else the first one in the loaded
// scenes.
template <class T>
T* Find(const Engine::Component& row) {
    if (auto* above = row.GameObject().GetComponentInParent<T>()) return above;
    return Engine::Scenes::FindFirst<T>();
}

// Opens the direct chat with the user name once the fresh friends list confirms the friendship. The check
// belongs to the chat controller, so it goes on when the row is replaced meanwhile.
void OpenChatIfFriend(FriendChatController* chat, const std::string& username);

} // namespace FriendRows

// A row of a friend (the friends screen) or of a group member (the group info panel).
class FriendInstanceView : public Engine::Behaviour {
public:
    using User = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket::User;
    using GroupMemberPacket = Game::Network::Rest::Services::Group::Models::GroupMemberPacket;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> usernameText;
    Engine::Ref<IAvatarView> avatar;
    Engine::Ref<Engine::SceneObject> adminText; // the group owner's mark
    Engine::Ref<LevelText> level;
    Engine::Ref<Engine::SceneObject> optionsPanel;
    Engine::Ref<Engine::Ui::Button> openProfileBtn;
    Engine::Ref<Engine::Ui::Button> kickBtn;
    Engine::Ref<Engine::Ui::Button> closeBtn;

    // The friend setup: the row opens the direct chat. A second setup changes nothing.
    void Setup(const User& user);
    // The member setup: the row opens the options (a moderator) or the member's profile.
    void Setup(const GroupMemberPacket& member);

    void OpenOptions();
    void HideOptions();
    void OpenProfile();
    void Kick();
    void OpenChat();
    void SetAsAdmin();
    void SetAsMember();

    // Whether the fresh friends list holds a friend of that user name; false when the call fails.
    static Engine::Task<bool> IsMyFriend(std::string username);

    const std::string& Username() const { return _username; }

private:
    void Show(const std::string& username,
              const Game::Network::Rest::Services::UserProfile::Models::ProfileDetailsPacket& profile, int64_t xp);

    bool _isInit = false;
    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Ref<FriendChatController> _chatController;
    Engine::Ref<Engine::Component> _groupInfoController; // an IGroupInfoController
    Engine::Ref<PlayerProfileController> _playerProfileController;
    std::string _username;
};
