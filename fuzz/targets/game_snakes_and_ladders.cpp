// Snakes and Ladders: what the server sends during a match (socket events and REST answers), read by the game's
// decoders and played through a fake socket into its match manager.
#include "games/snakes_and_ladders/SnakeLadderPackets.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MatchHarness.h"

namespace {

using Engine::Net::HttpMethod;

const char* OK = R"({"message":"OK","data":true})";
const char* EMPTY = R"({"message":"OK","data":{}})";

const Fuzz::GameUnderTest& Target() {
    static const Fuzz::GameUnderTest game{
        "SNEKE_LADDER",
        {
         {HttpMethod::Post, "/api/v1/snake-ladder/match-make", OK},
         {HttpMethod::Delete, "/api/v1/snake-ladder/match-make", OK},
         {HttpMethod::Post, "/api/v1/snake-ladder/match-make/with-bot", EMPTY},
         {HttpMethod::Post, "/api/v1/matches/m1/leave", OK},
         {HttpMethod::Post, "/api/v1/snake-ladder/handle-end/m1", OK},
         {HttpMethod::Post, "/api/v1/snake-ladder/m1/roll-dice", OK},
         {HttpMethod::Post, "/api/v1/snake-ladder/m1/skip-turn", OK},
         {HttpMethod::Post, "/api/v1/snake-ladder/m1/tokens/move", OK},
        },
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
