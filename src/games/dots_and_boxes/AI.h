#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "games/dots_and_boxes/DotsAndBoxesPackets.h"
#include "games/shared/OnlineGameManager.h"
#include "network/socket/MatchModels.h"

#include <memory>
#include <string>

namespace Game::Network::Socket {
class SocketHandler;
}

namespace Games::DotsAndBoxes {

class GameManager;
class Line;

// The opponent of a bot match. On its turn it thinks, then closes a box that has three sides drawn (with
// its chance) or draws a free line, raising its line on the game's channel as a remote opponent's would
// arrive. After every line of either side it raises the next turn: the drawer again after a box,
// otherwise the other side. It acts only in a bot match.
class AI : public Shared::BotPlayer {
public:
    using AddLinePacket = Game::Network::Socket::Games::DotsAndBoxes::Models::AddLinePacket;
    using UserTurnPacket = Game::Network::Socket::Match::Models::UserTurnPacket;

    const Engine::Vector2 _THINKING_TIME{1, 2.5f};
    const float _CRITICAL_LINE_FILL_CHANCE = 0.6f;

    // Subscribes to lines and turns and hands the first turn to the local player.
    void Init(const std::string& id);
    const std::string& BotId() const { return botId; }
    bool IsMyTurn() const { return _isMyTurn; }
    bool IsThinking() const { return _delayTween && _delayTween.IsPlaying(); }

    // The move of a turn: the random draw v, then, when v is within the chance and a box has three sides
    // drawn, that box's missing side (a box picked at random among them); otherwise a free line picked at
    // random, which completes a box only by chance. No line when every line is drawn.
    struct Choice {
        Line* line = nullptr;
        bool completesBox = false;
    };
    Choice ChooseLine() const;

    void OnTurnChanged(const UserTurnPacket& packet);
    void PlayTurn();
    void OnLineAdded(const AddLinePacket& packet);

protected:
    void OnDestroy() override;

private:
    // Plays while the match runs as a bot match.
    bool IsActive() const;
    void MakeMove();
    void RaiseTurn(const std::string& userId) const;

    bool _isMyTurn = false;
    Engine::Tweening::Tween _delayTween;
    Engine::Ref<GameManager> _gameManager;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _turnSub, _lineSub;
};

} // namespace Games::DotsAndBoxes
