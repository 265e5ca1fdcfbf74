// Ludo: what the server sends during a match (socket events and REST answers), read by the game's
// decoders and played through a fake socket into its match manager.
#include "games/ludo/LudoPackets.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MatchHarness.h"

namespace {

using Engine::Net::HttpMethod;

const char* OK = R"({"message":"OK","data":true})";
const char* EMPTY = R"({"message":"OK","data":{}})";

const Fuzz::GameUnderTest& Target() {
    static const Fuzz::GameUnderTest game{
        "MENCH",
        {
         {HttpMethod::Post, "/api/v1/ludo/match-make", OK},
         {HttpMethod::Delete, "/api/v1/ludo/match-make", OK},
         {HttpMethod::Post, "/api/v1/ludo/match-make/with-bot", EMPTY},
         {HttpMethod::Post, "/api/v1/matches/m1/leave", OK},
         {HttpMethod::Post, "/api/v1/ludo/handle-end/m1", OK},
         {HttpMethod::Post, "/api/v1/ludo/m1/roll-dice", OK},
         {HttpMethod::Post, "/api/v1/ludo/m1/skip-turn", OK},
        },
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
