#pragma once
#include "account/Models.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "social/FriendsModels.h"

#include <vector>

namespace Engine {
class RectTransform;
}
namespace Engine::Ui {
class Button;
}

class FriendsController;
class RequestToUserView;

// The friends screen's lists (incoming requests, friends, suggested players), its loading indicator, its
// no-friends hint and the button that opens the request-by-name popup.
class FriendsControllerView : public Engine::Behaviour {
public:
    using FriendRequestPacket = Game::Network::Rest::Services::Friends::Models::FriendRequestPacket;
    using UserProfilePacket = Game::Network::Rest::Services::UserProfile::Models::UserProfilePacket;

    // Suggested players shown at most.
    static constexpr size_t MAX_RECOMMENDED = 5;

    // Editor fields.
    Engine::Ref<Engine::SceneObject> loading;
    Engine::Ref<Engine::SceneObject> notFriendsText;
    std::vector<Engine::Ref<Engine::RectTransform>> rebuildLayouts;
    Engine::Ref<Engine::SceneObject> friendsPanel;
    Engine::Ref<Engine::SceneObject> friendsHolder;
    Engine::Template friendInstanceTemplate; // a FriendInstanceView
    Engine::Ref<Engine::SceneObject> requestsPanel;
    Engine::Ref<Engine::SceneObject> requestsHolder;
    Engine::Template friendRequestInstanceTemplate; // a FriendRequestInstanceView
    Engine::Ref<Engine::SceneObject> recomPanel;
    Engine::Ref<Engine::SceneObject> usersHolder;
    Engine::Template friendInviteInstanceTemplate; // a FriendInviteInstanceView
    Engine::Template requestToUserPopup;           // a RequestToUserView
    Engine::Ref<Engine::Ui::Button> openRequestBtn;

    // Each replaces the rows of one list, in data order; its panel shows exactly when it holds a row.
    void LoadFriends(const std::vector<FriendRequestPacket::User>& friends);
    void LoadFriendRequests(const std::vector<FriendRequestPacket>& requests);
    // The first five profiles only.
    void LoadRecommendedUsers(const std::vector<UserProfilePacket>& users);
    void ShowLoading();
    void HideLoading();
    // Rebuilds the layouts at the end of the frame.
    void RebuildLayouts();
    void OpenRequestToUser();

    RequestToUserView* RequestToUserInstance() const;

    void Start() override;
    void Update() override;

private:
    Engine::Routine RebuildLayoutsRoutine();

    Engine::Ref<RequestToUserView> _requestToUserInstance;
    Engine::Ref<FriendsController> _controller;
    // Lists a load has filled: the screen's start leaves their rows (a load asked for while the screen was
    // hidden can be answered before it first shows).
    bool _friendsFilled = false, _requestsFilled = false, _usersFilled = false;
};
