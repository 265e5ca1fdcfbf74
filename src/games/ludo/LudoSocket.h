#pragma once
#include "games/ludo/LudoPackets.h"
#include "network/socket/SocketChannel.h"

namespace Game::Network::Socket::Games::Ludo {

// Ludo's events on the shared connection. A bot match raises the moves and rolls on the phone with Emit.
struct LudoSocket {
    explicit LudoSocket(Engine::Net::ISocketIoClient& connection);

    // "ludo:move-token" from the server.
    SocketChannel<Models::MoveTokenPacket> OnMoveToken;
    // "ludo:roll-dice" from the server.
    SocketChannel<Models::DiceRollPacket> OnRollDice;
    // "ludo:knock-off-token" from the server: only logged, with the packet's type name.
    SocketChannel<Models::KnockOffTokenPacket> OnKnockOffToken;
};

} // namespace Game::Network::Socket::Games::Ludo
