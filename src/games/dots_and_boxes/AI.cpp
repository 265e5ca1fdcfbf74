/*
 * Plays the bot's side of a match through the same socket events that carry turns and lines. A
 * turn event for the bot starts a thinking timer, the timer picks a line and emits it, and the
 * line event, from either side, raises the next turn. The game manager supplies the board's state;
 * the socket is held weakly, and without it no event is raised.
 */
#include "games/dots_and_boxes/AI.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweening.h"
#include "games/dots_and_boxes/GameManager.h"
#include "games/dots_and_boxes/DotsAndBoxesSocket.h"
#include "network/NetworkClient.h"
#include "network/socket/SocketHandler.h"

namespace Games::DotsAndBoxes {

using Game::Network::NetworkClient;

void AI::Init(const std::string& id) {
    if (auto* manager = GetComponent<GameManager>()) _gameManager = Engine::Ref<GameManager>(*manager);
    botId = id;
    if (!NetworkClient::HasInstance()) return;
    auto socket = NetworkClient::Instance().SocketHandler();
    if (!socket) return;
    _socket = socket;
    _lineSub = socket->DotsAndBoxesSocket().OnLineAdded.Add(*this, [this](const AddLinePacket& p) { OnLineAdded(p); });
    _turnSub = socket->OnTurnChange.Add(*this, [this](const UserTurnPacket& p) { OnTurnChanged(p); });
    // The local player begins; before the match is a bot match this raise is dropped, and the first turn
    // comes with the match state.
    if (auto* m = _gameManager.Get()) RaiseTurn(m->LocalPlayerId());
}

void AI::OnDestroy() {
    if (auto socket = _socket.lock()) {
        socket->OnTurnChange.Remove(_turnSub);
        socket->DotsAndBoxesSocket().OnLineAdded.Remove(_lineSub);
    }
    _socket.reset();
}

bool AI::IsActive() const {
    auto* m = _gameManager.Get();
    return m && m->StartedWithBot();
}

void AI::RaiseTurn(const std::string& userId) const {
    if (!IsActive()) return;
    if (auto socket = _socket.lock()) socket->EmitOnTurnChanged(UserTurnPacket{userId});
}

void AI::OnTurnChanged(const UserTurnPacket& packet) {
    _isMyTurn = packet.UserId == botId;
    if (_isMyTurn) PlayTurn();
}

void AI::PlayTurn() {
    auto* m = _gameManager.Get();
    // IsActive is false without a manager, so it must stand before the calls through m.
    if (!_isMyTurn || !IsActive() || !m->IsMatchStarted() || m->IsMatchOver()) {
        _delayTween.Kill();
        return;
    }
    const float think = Engine::Random::Range(_THINKING_TIME.x, _THINKING_TIME.y);
    // The tween serves as a timer of 1 to 2.5 seconds; its value is not used.
    _delayTween = Engine::Tweening::Float(*this, 0, think, think).OnComplete([this] { MakeMove(); });
}

AI::Choice AI::ChooseLine() const {
    auto* m = _gameManager.Get();
    if (!m) return {};
    const float v = Engine::Random::Range(0.0f, 1.0f);
    Line* line = nullptr;
    // With a three-sided box on the board, v = 0.4 closes it, while v = 0.8 falls through to a
    // random free line.
    if (m->IsAnyCriticalPoint(line) && line && v <= _CRITICAL_LINE_FILL_CHANCE) return {line, true};
    line = m->GetEmptySpot();
    if (!line) return {};
    return {line, m->WouldCloseBox(*line)};
}

void AI::MakeMove() {
    auto* m = _gameManager.Get();
    auto socket = _socket.lock();
    // Checked again because the match may have ended or the socket gone while the bot was
    // thinking.
    if (!m || !socket || m->IsMatchOver()) return;
    const Choice choice = ChooseLine();
    if (!choice.line) {
        // nothing left to draw: the turn goes back to the player rather than stalling here
        RaiseTurn(m->LocalPlayerId());
        return;
    }
    const LineKey key = choice.line->Key();
    // The bot's own OnLineAdded hears this too and raises the next turn from the completed-box
    // flag.
    socket->DotsAndBoxesSocket().OnLineAdded.Emit(AddLinePacket(botId, key.X, key.Y, key.Dir, choice.completesBox));
}

void AI::OnLineAdded(const AddLinePacket& packet) {
    auto* m = _gameManager.Get();
    if (!m || !IsActive()) return;
    const bool byBot = packet.UserId.has_value() && *packet.UserId == botId;
    // the drawer keeps the turn after a box; otherwise the other side plays
    const bool botNext = byBot == packet.HasCompletedBox;
    // Bot with a box gives true == true, so the bot again; player without a box gives false ==
    // false, so also the bot. The two mixed cases go to the player.
    RaiseTurn(botNext ? botId : m->LocalPlayerId());
}

} // namespace Games::DotsAndBoxes
