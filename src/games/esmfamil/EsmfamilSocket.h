#pragma once
#include "games/esmfamil/EsmfamilModels.h"
#include "network/socket/SocketChannel.h"

namespace Game::Network::Socket::Games::Esmfamil {

// Esm-Famil's four round events on the shared connection. The game has no bot matches, so nothing is ever
// raised on the phone.
struct EsmfamilSocket {
    explicit EsmfamilSocket(Engine::Net::ISocketIoClient& connection);

    // "esm-famil:start-round": a round begins (number, letter, subjects).
    SocketChannel<Models::StartRoundPacket> OnStartRound;
    // "esm-famil:get-answers-from-clients": the server asks every client for its answers.
    SocketChannel<Models::GetAnswersFromClientsPacket> GetAnswers;
    // "esm-famil:start-voting": every posted answer, with "existsInDB".
    SocketChannel<Models::StartVotingPacket> OnStartVoting;
    // "esm-famil:round-results": every answer with its score.
    SocketChannel<Models::RoundResultPacket> OnRoundResults;
};

} // namespace Game::Network::Socket::Games::Esmfamil
