// Ludo: what the server sends during a match (socket events and REST answers), read by the game's
// decoders and played through a fake socket into its match manager.
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MatchHarness.h"
#include "games/ludo/LudoPackets.h"

namespace {

const Fuzz::GameUnderTest& Target() {
    static const Fuzz::GameUnderTest game{
        "MENCH",
        "ludo",
        {"/m1/roll-dice", "/m1/skip-turn"},
        {
            Fuzz::Decode<Game::Network::Socket::Games::Ludo::Models::DiceRollPacket>,
            Fuzz::Decode<Game::Network::Socket::Games::Ludo::Models::MoveTokenPacket>,
            Fuzz::Decode<Game::Network::Socket::Games::Ludo::Models::KnockOffTokenPacket>,
            Fuzz::Decode<Game::Network::Rest::Services::Games::Ludo::Models::InfoResponse>,
        },
    };
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::RunMatch(Target(), data, size);
    return 0;
}
