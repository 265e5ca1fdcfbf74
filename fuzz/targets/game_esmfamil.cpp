// Esm-Famil: what the server sends during a match (socket events and REST answers), read by the game's
// decoders and played through a fake socket into its match manager.
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MatchHarness.h"
#include "games/esmfamil/EsmfamilModels.h"

namespace {

const Fuzz::GameUnderTest& Target() {
    static const Fuzz::GameUnderTest game{
        "FAMILY_NAME",
        "esm-famil",
        {"/m1/start-round", "/m1/answers/get-from-clients", "/m1/answers", "/m1/start-voting",
         "/m1/end-round"},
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
