// Dots and Boxes: what the server sends during a match (socket events and REST answers), read by the game's
// decoders and played through a fake socket into its match manager.
#include "games/dots_and_boxes/DotsAndBoxesPackets.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MatchHarness.h"

namespace {

using Engine::Net::HttpMethod;

const char* OK = R"({"message":"OK","data":true})";
const char* EMPTY = R"({"message":"OK","data":{}})";

const Fuzz::GameUnderTest& Target() {
    static const Fuzz::GameUnderTest game{
        "DOT_LINE",
        {
         {HttpMethod::Post, "/api/v1/dot-and-box/match-make", OK},
         {HttpMethod::Delete, "/api/v1/dot-and-box/match-make", OK},
         {HttpMethod::Post, "/api/v1/dot-and-box/match-make/with-bot", EMPTY},
         {HttpMethod::Post, "/api/v1/matches/m1/leave", OK},
         {HttpMethod::Post, "/api/v1/dot-and-box/handle-end/m1", OK},
         {HttpMethod::Post, "/api/v1/dot-and-box/m1/lines", OK},
        },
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
