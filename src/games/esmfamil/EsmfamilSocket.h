#pragma once
#include "engine/json/Model.h"
#include "network/socket/SocketChannel.h"

namespace Game::Network::Socket::Games::Esmfamil::Models {
// The packets are read as they come until the game's own packet types replace these.
using StartRoundPacket = Engine::Json::Value;   // "esm-famil:start-round"
using StartVotingPacket = Engine::Json::Value;  // "esm-famil:start-voting"
using RoundResultsPacket = Engine::Json::Value; // "esm-famil:round-results"
using GetAnswersPacket = Engine::Json::Value;   // "esm-famil:get-answers-from-clients"
} // namespace Game::Network::Socket::Games::Esmfamil::Models

namespace Game::Network::Socket::Games::Esmfamil {

// The game's events on the shared connection.
struct EsmfamilSocket {
    explicit EsmfamilSocket(Engine::Net::ISocketIoClient& connection);

    SocketChannel<Models::StartRoundPacket> OnStartRound;
    SocketChannel<Models::StartVotingPacket> OnStartVoting;
    SocketChannel<Models::RoundResultsPacket> OnRoundResults;
    SocketChannel<Models::GetAnswersPacket> OnGetAnswersFromClients;
};

} // namespace Game::Network::Socket::Games::Esmfamil
