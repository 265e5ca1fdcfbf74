#pragma once
#include "engine/json/Json.h"
#include "network/socket/MatchModels.h"

#include <cstdint>
#include <string>

// Snakes and Ladders' socket packets.
namespace Game::Network::Socket::Games::SnakeLadder::Models {

// "snake-ladder:roll-dice": the number a player (or, raised on the phone, a bot) rolled.
struct RollDicePacket {
    std::string UserId;
    int32_t DiceNumber = 0;
    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &RollDicePacket::UserId),
                       Engine::Json::Field("diceNumber", &RollDicePacket::DiceNumber))
};

// "snake-ladder:move-token": the one pawn of a player walked to a square.
struct MoveTokenPacket {
    std::string UserId;
    int32_t ToPosition = 0;
    bool IsMe() const { return Match::Models::IsSavedUserId(UserId); }
    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &MoveTokenPacket::UserId),
                       Engine::Json::Field("toPosition", &MoveTokenPacket::ToPosition))
};

} // namespace Game::Network::Socket::Games::SnakeLadder::Models

// Snakes and Ladders' REST models.
namespace Game::Network::Rest::Services::Games::SnakeLadder::Models {

// The match info: the board preset and the player on turn when the match starts.
struct InfoResponse {
    std::string BoardPreset;
    std::string TurnUserId;
    ENGINE_JSON_FIELDS(Engine::Json::Field("boardPreset", &InfoResponse::BoardPreset),
                       Engine::Json::Field("turnUserId", &InfoResponse::TurnUserId))
};

// The body of a move: whether the roll was a six, and the square walked to, in that order.
struct MoveTokenBody {
    bool PlayerGotSix = false;
    int32_t ToPosition = 0;
    ENGINE_JSON_FIELDS(Engine::Json::Field("playerGotSix", &MoveTokenBody::PlayerGotSix),
                       Engine::Json::Field("toPosition", &MoveTokenBody::ToPosition))
};

} // namespace Game::Network::Rest::Services::Games::SnakeLadder::Models
