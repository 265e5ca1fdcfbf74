#pragma once
#include "games/snakes_and_ladders/SnakeLadderPackets.h"
#include "network/socket/SocketChannel.h"

namespace Game::Network::Socket::Games::SnakeLadder {

// The game's events on the shared connection. A bot match raises the moves and rolls on the phone with Emit.
struct SnakeLadderSocket {
    explicit SnakeLadderSocket(Engine::Net::ISocketIoClient& connection);

    // "snake-ladder:move-token" from the server.
    SocketChannel<Models::MoveTokenPacket> OnMoveToken;
    // "snake-ladder:roll-dice" from the server.
    SocketChannel<Models::RollDicePacket> OnRollDice;
};

} // namespace Game::Network::Socket::Games::SnakeLadder
