#include "games/esmfamil/EsmfamilSocket.h"
#include "network/socket/SocketChannelBinding.h"

namespace Game::Network::Socket::Games::Esmfamil {

EsmfamilSocket::EsmfamilSocket(Engine::Net::ISocketIoClient& connection)
    : OnStartRound(connection, "esm-famil:start-round", "EsmfamilSocket:: esm-famil:start-round:: Data: "),
      OnStartVoting(connection, "esm-famil:start-voting", "EsmfamilSocket:: esm-famil:start-voting:: Data: "),
      OnRoundResults(connection, "esm-famil:round-results",
                     "EsmfamilSocket:: esm-famil:round-results:: Data: "),
      OnGetAnswersFromClients(connection, "esm-famil:get-answers-from-clients",
                              "EsmfamilSocket:: esm-famil:get-answers-from-clients:: Data: ") {}

} // namespace Game::Network::Socket::Games::Esmfamil
