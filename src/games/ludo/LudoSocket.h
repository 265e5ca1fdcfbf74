#pragma once
#include "engine/core/Event.h"
#include "engine/net/ISocketIoClient.h"
#include "games/ludo/LudoPackets.h"

#include <memory>

namespace Game::Network::Socket::Games::Ludo {

// Ludo's events on the shared connection, re-raised as typed events. A bot match raises the same events
// on the phone (EmitOnTokenMoved, EmitOnDiceRolled); every raise writes its network-info line first.
class LudoSocket {
public:
    explicit LudoSocket(Engine::Net::ISocketIoClient& connection);
    LudoSocket(const LudoSocket&) = delete;
    LudoSocket& operator=(const LudoSocket&) = delete;

    Engine::Event<const Models::MoveTokenPacket&>& OnMoveToken() { return _events->moveToken; }
    Engine::Event<const Models::DiceRollPacket&>& OnRollDice() { return _events->rollDice; }
    Engine::Event<const Models::KnockOffTokenPacket&>& OnKnockOffToken() { return _events->knockOffToken; }

    // "ludo:move-token" from the server.
    void OnTokenMoved(const Models::MoveTokenPacket& packet) { TokenMoved(*_events, packet); }
    void EmitOnTokenMoved(const Models::MoveTokenPacket& packet);
    // "ludo:roll-dice" from the server.
    void OnDiceRolled(const Models::DiceRollPacket& packet) { DiceRolled(*_events, packet); }
    void EmitOnDiceRolled(const Models::DiceRollPacket& packet);
    // "ludo:knock-off-token" from the server.
    void OnTokenKnockedOff(const Models::KnockOffTokenPacket& packet) { TokenKnockedOff(*_events, packet); }

private:
    // The events live in a shared block, so that a handler bound on the connection never outlives them.
    struct Events {
        Engine::Event<const Models::MoveTokenPacket&> moveToken;
        Engine::Event<const Models::DiceRollPacket&> rollDice;
        Engine::Event<const Models::KnockOffTokenPacket&> knockOffToken;
    };
    static void TokenMoved(Events& events, const Models::MoveTokenPacket& packet);
    static void DiceRolled(Events& events, const Models::DiceRollPacket& packet);
    static void TokenKnockedOff(Events& events, const Models::KnockOffTokenPacket& packet);

    std::shared_ptr<Events> _events;
};

} // namespace Game::Network::Socket::Games::Ludo
