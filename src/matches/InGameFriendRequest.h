#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace Engine::Ui {
class Animator;
class Button;
} // namespace Engine::Ui

class InGamePlayerInfoView;

// The pop-out on another player's in-match panel that sends that player a friend request, once per panel.
// A bot's panel reports the request as sent without asking the server.
class InGameFriendRequest : public Engine::Behaviour {
public:
    // Editor fields.
    Engine::Ref<Engine::Ui::Button> toggleBtn;
    Engine::Ref<Engine::Ui::Animator> animator;
    Engine::Ref<Engine::Ui::Button> sendFriendRequest;
    Engine::Ui::UiEvent<> onRequestSent;

    static constexpr const char* _TOGGLE_OPEN_ANIM = "OpenFriendRequest";
    static constexpr const char* _TOGGLE_CLOSE_ANIM = "CloseFriendRequest";

    void Start() override;
    void Update() override;

    void Toggle();
    void Close();
    void SendRequest();

    bool IsOpen() const { return _isOpen; }
    bool RequestSent() const { return _requestSent; }

private:
    static Engine::Task<> SendRequestAsync(Engine::Ref<InGameFriendRequest> self, std::string userId);
    void Fire(const char* trigger);
    bool IsLocalPlayersPanel() const;

    Engine::Ref<InGamePlayerInfoView> _playerView;
    bool _isOpen = false;
    bool _requestSent = false;
    // A request is on its way: further presses wait for its answer.
    bool _sending = false;
    std::string _localPlayerUserId;
};
