#include "games/morabaraba/MorabarabaSocket.h"
#include "network/socket/SocketChannelBinding.h"

namespace Game::Network::Socket::Games::Morabaraba {

MorabarabaSocket::MorabarabaSocket(Engine::Net::ISocketIoClient& connection)
    : OnAddCows(connection, "morabaraba:add-cows", "MorabarabaSocket:: morabaraba:add-cows:: Data: "),
      OnMoveCow(connection, "morabaraba:move-cow", "MorabarabaSocket:: morabaraba:move-cow:: Data: "),
      OnDropCow(connection, "morabaraba:drop-cow", "MorabarabaSocket:: morabaraba:drop-cow:: Data: ") {}

} // namespace Game::Network::Socket::Games::Morabaraba
