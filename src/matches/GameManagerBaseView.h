/*
 * Declares the views shown around a running match: the waiting panel, the manager's own view that
 * refers to it, the local turn notice and one seat's panel. The classes hold references to scene
 * objects and UI parts, and most method bodies are defined elsewhere. The turn notice also keeps a
 * user id, a socket handle and a subscription as private state between its start and its
 * destruction.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Scenes.h"
#include "network/socket/MatchModels.h"

#include <functional>
#include <string>

namespace Engine::Ui {
// Declared by name only, to keep the UI headers out of this one; a source file that calls into
// these types has to include their headers itself.
class Text;
class Button;
class Image;
class CanvasGroup;
} // namespace Engine::Ui

class GameManagerBase;
class AvatarView;
class LevelText;
namespace Game::Network::Socket {
class SocketHandler;
}

// The panel shown while matchmaking runs.
class MatchMakeWaitingView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> panel;
    Engine::Ref<Engine::Ui::Text> titleText;
    Engine::Ref<Engine::Ui::CanvasGroup> canvasGroup;
    float fadeOutDuration = 1;
    Engine::Ref<Engine::Ui::Button> cancelMatchmakeBtn;

    void Start() override;
    void Show(bool isJoiningMatchmake);
    void Hide();

private:
    Engine::Ref<GameManagerBase> _baseGameManager;
};

// The manager's view: the waiting panel, the time-out warning and the leave confirmation.
class GameManagerBaseView : public Engine::Behaviour {
public:
    Engine::Ref<MatchMakeWaitingView> matchmakeView;
    Engine::Ref<Engine::Ui::Text> timeoutWarningText;
    Engine::Template exitGamePopup;

    // Hides the warning as soon as the view starts, so it is not on screen until
    // ShowTimeOutWarning is called.
    void Start() override { HideTimeOutWarning(); }
    void ShowMatchMake(bool isJoiningMatch);
    void HideMatchMake();
    void ShowTimeOutWarning(int secondsLeft);
    void HideTimeOutWarning();
    void OpenLeavePopup(std::function<void()> onConfirm);
};

// The short notice that the local player holds the turn.
class MyTurnNotifier : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> text;
    float animationLength = 1.5f;

    void Start() override;
    void OnDestroy() override;

private:
    void OnTurn(const Game::Network::Socket::Match::Models::UserTurnPacket& packet);
    std::string _myId;
    // A weak pointer, so this notice does not keep the socket handler alive; it must be locked and
    // tested before each use.
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _subscription;
};

// One seat's panel during a match.
class InGamePlayerInfoView : public Engine::Behaviour {
public:
    Engine::Ref<AvatarView> avatar;
    Engine::Ref<Engine::Ui::Text> playerName;
    Engine::Ref<Engine::Ui::Text> playerScore;
    Engine::Ref<Engine::Ui::Image> playerScoreHolder;
    Engine::Ref<Engine::Ui::Image> turnGlow;
    Engine::Ref<LevelText> levelText;
    Engine::Ref<Engine::Ui::Image> timer;

    // Returns a reference to the member, valid only while this view exists; copy it to keep it
    // longer.
    const std::string& UserId() const { return _userId; }
    void Setup(const Game::Network::Socket::Match::Models::UserProfilePacket& info,
               Engine::Color playerColor);
    void SetScore(int score);
    void SetPlayerColor(Engine::Color color);
    void EmptyTimer();
    void SetTimerFill(float current, float total);
    void HideScore();
    void SetAsWaiting();
    void ActiveTurn();
    void DeactiveTurn();

private:
    std::string _userId;
};
