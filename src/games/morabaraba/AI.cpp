/*
 * Plays one side of a Morabaraba match against the local player by reacting to socket events. A
 * turn packet naming the bot starts a random thinking delay, after which it places, moves or
 * shoots a cow through the manager's Emit calls. The add, move and drop events lead to HandleTurn,
 * which announces the next turn or, when the bot has just made a mill, plays again for the shot.
 * Two flags steer this: _isMyTurn from turn packets and _createdMill from the manager's state
 * after a move.
 */
#include "games/morabaraba/AI.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweening.h"
#include "games/morabaraba/BotChoices.h"
#include "games/morabaraba/GameManager.h"
#include "network/NetworkClient.h"
#include "games/morabaraba/MorabarabaSocket.h"
#include "network/socket/SocketHandler.h"

namespace Games::Morabaraba {

using Game::Network::NetworkClient;
namespace Packets = Game::Network::Socket::Games::Morabaraba::Models;

namespace {
// Handed to BotChoices as a function, so its choices draw on the engine's random source.
int Pick(int count) {
    return Engine::Random::Range(0, count);
}
} // namespace

void AI::Init(const std::string& id) {
    _gameManager = Engine::Ref<GameManager>(GetComponent<GameManager>());
    botId = id;
    if (!NetworkClient::HasInstance()) return;
    auto socket = NetworkClient::Instance().SocketHandler();
    if (!socket) return;
    _socket = socket;
    auto& channel = socket->MorabarabaSocket();
    // after the manager's own subscriptions: the bot sees every move once the manager has applied it
    _addSub = channel.OnAddCow.Add(*this, [this](const Packets::AddCowPacket& p) { AfterMove(p.UserId); });
    _moveSub = channel.OnMoveCow.Add(*this, [this](const Packets::MoveCowPacket& p) { AfterMove(p.UserId); });
    _dropSub = channel.OnDropCow.Add(*this, [this](const Packets::DropCowPacket& p) {
        // The drop uses up the mill, so the flag is cleared before HandleTurn reads it; otherwise
        // the bot would go for another shot.
        _createdMill = false;
        HandleTurn(p.UserId);
    });
    _turnSub = socket->OnTurnChange.Add(
        *this, [this](const Game::Network::Socket::Match::Models::UserTurnPacket& p) { OnTurnChanged(p); });
    // Announced last, once the bot's handlers are in place; the local player has the first turn.
    if (auto* m = _gameManager.Get(); m && Playing()) m->EmitTurn(m->LocalPlayerId());
}

void AI::OnDestroy() {
    // The bot does not keep the socket handler alive; if it is already gone there is nothing to
    // unsubscribe from.
    if (auto socket = _socket.lock()) {
        auto& channel = socket->MorabarabaSocket();
        channel.OnAddCow.Remove(_addSub);
        channel.OnMoveCow.Remove(_moveSub);
        channel.OnDropCow.Remove(_dropSub);
        socket->OnTurnChange.Remove(_turnSub);
    }
    _socket.reset();
}

// A bot added in a match that then runs online stays idle.
bool AI::Playing() const {
    auto* m = _gameManager.Get();
    return m && m->StartedWithBot();
}

void AI::OnTurnChanged(const Game::Network::Socket::Match::Models::UserTurnPacket& packet) {
    _isMyTurn = packet.UserId == botId;
    if (_isMyTurn) PlayTurn();
}

void AI::PlayTurn() {
    auto* m = _gameManager.Get();
    if (!_isMyTurn || !m || !Playing() || !m->IsMatchStarted() || m->IsMatchOver()) {
        // A pending action is cancelled too, so a turn that has passed on cannot be played late.
        _delayTween.Kill();
        return;
    }
    const auto range = _createdMill ? _DROP_COW_THINK_TIME : _THINKING_TIME;
    const float delay = Engine::Random::Range(range.x, range.y);
    // Dropping the earlier delay keeps one action pending at a time, even if PlayTurn is called
    // twice.
    _delayTween.Kill();
    // The tween is just a timer: it runs for delay seconds and only its completion matters.
    _delayTween = Engine::Tweening::Float(*this, 0, delay, delay).OnComplete([this] {
        auto* manager = _gameManager.Get();
        // The match can end or the turn can pass during the delay, so both are checked again.
        if (!manager || manager->IsMatchOver() || !_isMyTurn) return;
        // The shot goes before the phase, because a mill can be made while placing as well as
        // while moving.
        if (_createdMill)
            ExecuteDropCow();
        else if (manager->CurrentPhase() == Enums::Phase::Moving)
            ExecuteMovingPhase();
        else if (manager->CurrentPhase() == Enums::Phase::Placing)
            ExecutePlacingPhase();
    });
}

void AI::ExecutePlacingPhase() {
    auto* m = _gameManager.Get();
    if (!m || !m->State()) return;
    const float draw = Engine::Random::Range(0.0f, 1.0f);
    if (const auto point = BotChoices::Placement(*m->State(), 1, draw, Pick))
        m->EmitAddCow(Packets::AddCowPacket{botId, *point});
}

void AI::ExecuteMovingPhase() {
    auto* m = _gameManager.Get();
    if (!m || !m->State()) return;
    // with no movable cow the bot does not move; its turn ends by the turn timer
    if (const auto move = BotChoices::Move(*m->State(), 1, m->CowPoints(botId), Pick))
        m->EmitMoveCow(Packets::MoveCowPacket{botId, move->From, move->To});
}

void AI::ExecuteDropCow() {
    auto* m = _gameManager.Get();
    if (!m) return;
    const auto target = BotChoices::Shot(m->CowPoints(m->LocalPlayerId()), Pick);
    _createdMill = false;
    // With no cow to shoot, no drop event will follow to pass the turn, so the pending shot is
    // forgotten and the turn handed over here.
    if (!target) {
        m->ForgetShot();
        m->EmitTurn(m->LocalPlayerId());
        return;
    }
    m->EmitDropCow(Packets::DropCowPacket{botId, m->LocalPlayerId(), *target});
}

void AI::AfterMove(const std::string& userId) {
    auto* m = _gameManager.Get();
    if (!m) return;
    // The manager has already applied the move, so its mill owner tells whether this move earned
    // the bot a shot.
    _createdMill = !m->MillCreatedBy().empty() && m->MillCreatedBy() == botId;
    HandleTurn(userId);
}

void AI::HandleTurn(const std::string& userId) {
    auto* m = _gameManager.Get();
    if (!m || !Playing() || m->IsMatchOver()) return;
    if (userId == botId) {
        // After its own mill the bot keeps the turn and starts a new delay, this time for the
        // shot; the turn passes once the drop event arrives.
        if (_createdMill)
            PlayTurn();
        else
            m->EmitTurn(m->LocalPlayerId());
        return;
    }
    // the local player's shot is still due while its mill stands
    if (m->MillCreatedBy() != m->LocalPlayerId()) m->EmitTurn(botId);
}

} // namespace Games::Morabaraba
