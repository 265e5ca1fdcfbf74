/*
 * Gives each channel the shared connection, its event name and its own message text. The channels
 * are constructed in the order the header declares them, whatever the order of this list, and the
 * connection is passed to all four by reference.
 */
#include "games/esmfamil/EsmfamilSocket.h"
#include "network/socket/SocketChannelBinding.h"

namespace Game::Network::Socket::Games::Esmfamil {

EsmfamilSocket::EsmfamilSocket(Engine::Net::ISocketIoClient& connection)
    : OnStartRound(connection, "esm-famil:start-round", "EsmfamilSocket:: OnRoundStarted:: Round started. Data: "),
      GetAnswers(connection, "esm-famil:get-answers-from-clients",
                 "EsmfamilSocket:: GetAnswersFromClient:: Server asks every client for its answers. Data: "),
      OnStartVoting(connection, "esm-famil:start-voting",
                    "EsmfamilSocket:: OnVotingStarted:: Voting started. Data: "),
      OnRoundResults(connection, "esm-famil:round-results",
                     "EsmfamilSocket:: OnResults:: Round results received. Data: ") {}

} // namespace Game::Network::Socket::Games::Esmfamil
