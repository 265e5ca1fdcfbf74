#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "games/shared/OnlineGameManager.h"
#include "network/socket/MatchModels.h"

#include <memory>
#include <string>

namespace Game::Network::Socket {
class SocketHandler;
}

namespace Games::SnakeAndLadder {

class GameManager;

// One bot seat of a bot match. It only rolls: on its turn it waits for walks to end, thinks, and raises its
// roll on the game's channel; the manager's rules do the rest.
class AI : public Shared::BotPlayer {
public:
    const Engine::Vector2 _INPUT_DELAY{1.2f, 2.5f};
    const float _DICE_SIX_CHANCE = 0.4f;

    void Init(const std::string& id);
    bool IsMyTurn() const { return _isMyTurn; }
    const std::string& BotId() const { return botId; }
    void OnTurnChanged(const Game::Network::Socket::Match::Models::UserTurnPacket& packet);
    void PlayTurn();
    // A bot's roll: 6 with the six chance, else 1 to 5.
    int DrawNumber() const;

protected:
    void OnDestroy() override;

private:
    Engine::Task<> PlayTurnFlow();

    bool _isMyTurn = false;
    Engine::Tweening::Tween _delayTween;
    Engine::Ref<GameManager> _gameManager;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _turnSub;
};

} // namespace Games::SnakeAndLadder
