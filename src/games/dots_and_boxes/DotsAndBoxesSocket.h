#pragma once
#include "games/dots_and_boxes/DotsAndBoxesPackets.h"
#include "network/socket/SocketChannel.h"

namespace Game::Network::Socket::Games::DotsAndBoxes {

// The game's one move event on the shared connection. A bot match raises the lines of both sides on the
// phone with Emit (EmitOnLineAdded); nothing is sent to the server.
struct DotsAndBoxesSocket {
    explicit DotsAndBoxesSocket(Engine::Net::ISocketIoClient& connection);

    // "dot-and-box:add-line" from the server.
    SocketChannel<Models::AddLinePacket> OnLineAdded;
};

} // namespace Game::Network::Socket::Games::DotsAndBoxes
