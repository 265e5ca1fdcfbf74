#pragma once
#include "engine/json/Model.h"
#include "network/socket/SocketChannel.h"

namespace Game::Network::Socket::Games::SnakeLadder::Models {
// The packets are read as they come until the game's own packet types replace these.
using MoveTokenPacket = Engine::Json::Value; // "snake-ladder:move-token"
using DiceRollPacket = Engine::Json::Value;  // "snake-ladder:roll-dice"
} // namespace Game::Network::Socket::Games::SnakeLadder::Models

namespace Game::Network::Socket::Games::SnakeLadder {

// The game's events on the shared connection.
struct SnakeLadderSocket {
    explicit SnakeLadderSocket(Engine::Net::ISocketIoClient& connection);

    SocketChannel<Models::MoveTokenPacket> OnMoveToken;
    SocketChannel<Models::DiceRollPacket> OnRollDice;
};

} // namespace Game::Network::Socket::Games::SnakeLadder
