// Dots and Boxes: what the server sends during a match (socket events and REST answers), read by the game's
// decoders and played through a fake socket into its match manager.
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MatchHarness.h"
#include "games/dots_and_boxes/DotsAndBoxesPackets.h"

namespace {

const Fuzz::GameUnderTest& Target() {
    static const Fuzz::GameUnderTest game{
        "DOT_LINE",
        "dot-and-box",
        {"/m1/lines"},
        {
            Fuzz::Decode<Game::Network::Socket::Games::DotsAndBoxes::Models::AddLinePacket>,
            Fuzz::Decode<Game::Network::Rest::Services::Games::Models::DotsAndBoxesInfoResponse>,
        },
    };
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::RunMatch(Target(), data, size);
    return 0;
}
