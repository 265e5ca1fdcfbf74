#pragma once
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/json/Json.h"
#include "engine/tween/Tween.h"
#include "games/shared/OnlineGameManager.h"
#include "network/socket/MatchModels.h"

#include <memory>
#include <string>

namespace Game::Network::Socket {
class SocketHandler;
}

namespace Games::Morabaraba {

class GameManager;

// The opponent's side of a bot match, played on the phone. It reads the manager's board, raises its
// placements, moves and shots on the game's channel, and hands every turn over with a raised turn change;
// the manager applies all of it as it applies a human opponent's moves. It plays only along the lines:
// it never flies, also with three cows. It acts only while the match is a bot match.
class AI : public Shared::BotPlayer {
public:
    const Engine::Vector2 _THINKING_TIME{1, 2.5f};
    const Engine::Vector2 _DROP_COW_THINK_TIME{1, 3};
    const float _BLOCK_PLACEMENT_CHANCE = 0.7f;

    void Init(const std::string& botId);
    bool IsMyTurn() const { return _isMyTurn; }
    const std::string& BotId() const { return botId; }
    bool CreatedMill() const { return _createdMill; }

    void OnTurnChanged(const Game::Network::Socket::Match::Models::UserTurnPacket& packet);
    void PlayTurn();
    void ExecutePlacingPhase();
    void ExecuteMovingPhase();
    void ExecuteDropCow();
    void HandleTurn(const std::string& userId);

protected:
    void OnDestroy() override;

private:
    bool Playing() const;
    void AfterMove(const std::string& userId);

    bool _isMyTurn = false;
    bool _createdMill = false;
    Engine::Tweening::Tween _delayTween;
    Engine::Ref<GameManager> _gameManager;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _addSub, _moveSub, _dropSub, _turnSub;
};

} // namespace Games::Morabaraba
