#pragma once
#include "engine/json/Model.h"
#include "network/socket/SocketChannel.h"

namespace Game::Network::Socket::Games::DotsAndBoxes::Models {
// The packets are read as they come until the game's own packet types replace these.
using AddLinePacket = Engine::Json::Value; // "dot-and-box:add-line"
} // namespace Game::Network::Socket::Games::DotsAndBoxes::Models

namespace Game::Network::Socket::Games::DotsAndBoxes {

// The game's events on the shared connection.
struct DotsAndBoxesSocket {
    explicit DotsAndBoxesSocket(Engine::Net::ISocketIoClient& connection);

    SocketChannel<Models::AddLinePacket> OnAddLine;
};

} // namespace Game::Network::Socket::Games::DotsAndBoxes
