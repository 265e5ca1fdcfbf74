// Snakes and Ladders: what the server sends during a match (socket events and REST answers), read by the
// game's decoders and played through a fake socket into its match manager.
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MatchHarness.h"
#include "games/snakes_and_ladders/SnakeLadderPackets.h"

namespace {

const Fuzz::GameUnderTest& Target() {
    static const Fuzz::GameUnderTest game{
        "SNEKE_LADDER",
        "snake-ladder",
        {"/m1/roll-dice", "/m1/skip-turn", "/m1/tokens/move"},
        {
            Fuzz::Decode<Game::Network::Socket::Games::SnakeLadder::Models::RollDicePacket>,
            Fuzz::Decode<Game::Network::Socket::Games::SnakeLadder::Models::MoveTokenPacket>,
            Fuzz::Decode<Game::Network::Rest::Services::Games::SnakeLadder::Models::InfoResponse>,
        },
    };
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::RunMatch(Target(), data, size);
    return 0;
}
