/*
 * Takes the dice side of a bot's turn. Each component holds one bot id and listens to the socket
 * handler's turn event; when the event names that id, a flow waits for moving tokens to settle,
 * lets a random delay pass and then emits a dice packet. Choosing and moving a token is left to
 * the ludo GameManager, which must sit on the same object because Init finds it with GetComponent.
 */
#include "games/ludo/AI.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweening.h"
#include "games/ludo/GameManager.h"
#include "games/ludo/LudoSocket.h"
#include "network/NetworkClient.h"
#include "network/socket/SocketHandler.h"

namespace Games::Ludo {

using Game::Network::NetworkClient;

void AI::Init(const std::string& id) {
    _gameManager = Engine::Ref<GameManager>(GetComponent<GameManager>());
    botId = id;
    if (!NetworkClient::HasInstance()) return;
    auto socket = NetworkClient::Instance().SocketHandler();
    if (!socket) return;
    _socket = socket;
    _turnSub = socket->OnTurnChange.Add(
        *this, [this](const Game::Network::Socket::Match::Models::UserTurnPacket& p) { OnTurnChanged(p); });
}

void AI::OnDestroy() {
    if (auto socket = _socket.lock()) socket->OnTurnChange.Remove(_turnSub);
    _socket.reset();
}

void AI::OnTurnChanged(const Game::Network::Socket::Match::Models::UserTurnPacket& packet) {
    _isMyTurn = packet.UserId == botId;
    if (_isMyTurn) PlayTurn();
}

void AI::PlayTurn() {
    Engine::StartFlow(*this, PlayTurnFlow());
}

// The integer range leaves out its upper bound, so the second draw gives 1 to 5 and a six comes
// just from the _DICE_SIX_CHANCE test.
int AI::DrawNumber() const {
    const float v = Engine::Random::Range(0.0f, 1.0f);
    return v <= _DICE_SIX_CHANCE ? 6 : Engine::Random::Range(1, 6);
}

Engine::Task<> AI::PlayTurnFlow() {
    auto* manager = _gameManager.Get();
    if (!_isMyTurn || !manager || !manager->IsMatchStarted() || manager->IsMatchOver()) {
        _delayTween.Kill();
        co_return;
    }
    while (true) {
        auto* m = _gameManager.Get();
        if (!m || !m->IsTokenMoving()) break;
        co_await Engine::Tasks::Delay(100);
    }
    const float d = Engine::Random::Range(_INPUT_DELAY.x, _INPUT_DELAY.y);
    // The match can end during the delay, so the callback looks everything up again before it
    // emits.
    _delayTween = Engine::Tweening::Float(*this, 0, d, d).OnComplete([this] {
        auto* m = _gameManager.Get();
        if (!m || m->IsMatchOver() || !NetworkClient::HasInstance()) return;
        auto socket = NetworkClient::Instance().SocketHandler();
        if (!socket) return;
        Game::Network::Socket::Games::Ludo::Models::DiceRollPacket packet;
        packet.UserId = botId;
        packet.DiceNumber = DrawNumber();
        socket->LudoSocket().OnRollDice.Emit(packet);
    });
}

} // namespace Games::Ludo
