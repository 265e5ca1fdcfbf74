#pragma once
#include "games/morabaraba/MorabarabaPackets.h"
#include "network/socket/SocketChannel.h"

namespace Game::Network::Socket::Games::Morabaraba {

// Morabaraba's events on the shared connection. A bot match raises the placements, moves and shots on the
// phone with Emit. The match manager subscribes before the bot, which relies on seeing the manager's state
// after the manager has applied the move.
struct MorabarabaSocket {
    explicit MorabarabaSocket(Engine::Net::ISocketIoClient& connection);

    // "morabaraba:add-cows" (plural): a cow placed.
    SocketChannel<Models::AddCowPacket> OnAddCow;
    // "morabaraba:move-cow": a cow moved.
    SocketChannel<Models::MoveCowPacket> OnMoveCow;
    // "morabaraba:drop-cow": a cow shot.
    SocketChannel<Models::DropCowPacket> OnDropCow;
};

} // namespace Game::Network::Socket::Games::Morabaraba
