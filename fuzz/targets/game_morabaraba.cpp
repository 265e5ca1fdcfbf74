// Morabaraba: what the server sends during a match (socket events and REST answers), read by the game's
// decoders and played through a fake socket into its match manager.
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MatchHarness.h"
#include "games/morabaraba/MorabarabaPackets.h"

namespace {

const Fuzz::GameUnderTest& Target() {
    static const Fuzz::GameUnderTest game{
        "MORABARABA",
        "morabaraba",
        {"/m1/cows", "/m1/cows/move", "/m1/cows/drop"},
        {
            Fuzz::Decode<Game::Network::Socket::Games::Morabaraba::Models::AddCowPacket>,
            Fuzz::Decode<Game::Network::Socket::Games::Morabaraba::Models::MoveCowPacket>,
            Fuzz::Decode<Game::Network::Socket::Games::Morabaraba::Models::DropCowPacket>,
            Fuzz::Decode<Game::Network::Rest::Services::Games::Models::MorabarabaInfoResponse>,
        },
    };
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::RunMatch(Target(), data, size);
    return 0;
}
