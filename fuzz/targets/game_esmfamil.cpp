// Esm-Famil: what the server sends during a match (socket events and REST answers), read by the game's
// decoders and played through a fake socket into its match manager.
#include "games/esmfamil/EsmfamilModels.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MatchHarness.h"

namespace {

using Engine::Net::HttpMethod;

const char* OK = R"({"message":"OK","data":true})";
const char* EMPTY = R"({"message":"OK","data":{}})";

const Fuzz::GameUnderTest& Target() {
    static const Fuzz::GameUnderTest game{
        "FAMILY_NAME",
        {
         {HttpMethod::Post, "/api/v1/esm-famil/match-make", OK},
         {HttpMethod::Delete, "/api/v1/esm-famil/match-make", OK},
         {HttpMethod::Post, "/api/v1/esm-famil/match-make/with-bot", EMPTY},
         {HttpMethod::Post, "/api/v1/matches/m1/leave", OK},
         {HttpMethod::Post, "/api/v1/esm-famil/handle-end/m1", OK},
         {HttpMethod::Post, "/api/v1/esm-famil/m1/start-round", OK},
         {HttpMethod::Post, "/api/v1/esm-famil/m1/answers/get-from-clients", OK},
         {HttpMethod::Post, "/api/v1/esm-famil/m1/answers", OK},
         {HttpMethod::Post, "/api/v1/esm-famil/m1/start-voting", OK},
         {HttpMethod::Post, "/api/v1/esm-famil/m1/end-round", OK},
        },
        {
         Fuzz::Decode<Game::Network::Socket::Games::Esmfamil::Models::StartRoundPacket>,
         Fuzz::Decode<Game::Network::Socket::Games::Esmfamil::Models::StartVotingPacket>,
         Fuzz::Decode<Game::Network::Socket::Games::Esmfamil::Models::RoundResultPacket>,
         Fuzz::Decode<Game::Network::Socket::Games::Esmfamil::Models::GetAnswersFromClientsPacket>,
         Fuzz::Decode<Game::Network::Rest::Services::Games::Esmfamil::Models::AnswerPacket>,
        },
    };
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::RunMatch(Target(), data, size);
    return 0;
}
