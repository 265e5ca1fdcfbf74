#pragma once
#include "engine/json/Model.h"
#include "network/socket/SocketChannel.h"

namespace Game::Network::Socket::Games::Morabaraba::Models {
// The packets are read as they come until the game's own packet types replace these.
using AddCowsPacket = Engine::Json::Value; // "morabaraba:add-cows"
using MoveCowPacket = Engine::Json::Value; // "morabaraba:move-cow"
using DropCowPacket = Engine::Json::Value; // "morabaraba:drop-cow"
} // namespace Game::Network::Socket::Games::Morabaraba::Models

namespace Game::Network::Socket::Games::Morabaraba {

// The game's events on the shared connection.
struct MorabarabaSocket {
    explicit MorabarabaSocket(Engine::Net::ISocketIoClient& connection);

    SocketChannel<Models::AddCowsPacket> OnAddCows;
    SocketChannel<Models::MoveCowPacket> OnMoveCow;
    SocketChannel<Models::DropCowPacket> OnDropCow;
};

} // namespace Game::Network::Socket::Games::Morabaraba
