/*
 * Plays a bot's turn by listening to the same turn event as the rest of the match. When the event
 * names this bot, a flow waits until no pawn is moving, lets a random delay pass and hands a drawn
 * number to the GameManager. Init must run before the first turn is raised, since it sets the id
 * and the subscription.
 */
#include "games/snakes_and_ladders/AI.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweening.h"
#include "games/snakes_and_ladders/GameManager.h"
#include "network/NetworkClient.h"
#include "network/socket/SocketHandler.h"

namespace Games::SnakeAndLadder {

using Game::Network::NetworkClient;
using Game::Network::Socket::Match::Models::UserTurnPacket;

void AI::Init(const std::string& id) {
    _gameManager = Engine::Ref<GameManager>(GetComponent<GameManager>());
    botId = id;
    if (!NetworkClient::HasInstance()) return;
    auto socket = NetworkClient::Instance().SocketHandler();
    if (!socket) return;
    _socket = socket;
    _turnSub = socket->OnTurnChange.Add(*this, [this](const UserTurnPacket& p) { OnTurnChanged(p); });
}

void AI::OnDestroy() {
    if (auto socket = _socket.lock()) socket->OnTurnChange.Remove(_turnSub);
    _socket.reset();
}

// A turn named again for the same bot, as after a six, starts another roll.
void AI::OnTurnChanged(const UserTurnPacket& packet) {
    _isMyTurn = packet.UserId == botId;
    if (_isMyTurn) PlayTurn();
}

void AI::PlayTurn() {
    Engine::StartFlow(*this, PlayTurnFlow());
}

int AI::DrawNumber() const {
    const float r = Engine::Random::Range(0.0f, 1.0f);
    return r <= _DICE_SIX_CHANCE ? 6 : Engine::Random::Range(1, 6);
}

Engine::Task<> AI::PlayTurnFlow() {
    auto* manager = _gameManager.Get();
    if (!_isMyTurn || !manager || !manager->IsMatchStarted() || manager->IsMatchOver()) {
        _delayTween.Kill();
        co_return;
    }
    while (true) {
        // Looked up afresh after each wait, because the manager can be gone by the time the flow
        // resumes.
        auto* m = _gameManager.Get();
        if (!m || !m->IsMovingNut()) break;
        co_await Engine::Tasks::Delay(100);
    }
    const float t = Engine::Random::Range(_INPUT_DELAY.x, _INPUT_DELAY.y);
    // The tween serves as a timer: it runs for t seconds, and its value is not used.
    _delayTween = Engine::Tweening::Float(*this, 0, t, t).OnComplete([this] {
        auto* m = _gameManager.Get();
        // a match that ended during the think takes no more rolls
        if (!m || m->IsMatchOver()) return;
        GameManager::RollDicePacket packet;
        packet.UserId = botId;
        packet.DiceNumber = DrawNumber();
        m->EmitRoll(packet);
    });
}

} // namespace Games::SnakeAndLadder
