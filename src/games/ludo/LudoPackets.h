#pragma once
#include "engine/json/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// Ludo's REST models: the match state and the move body.
namespace Game::Network::Rest::Services::Games::Ludo::Models {

// The state of a match as the server lists it: each player with its tokens, and who is on turn.
struct InfoResponse {
    struct Token {
        std::string Id;       // also the "tokenId" of moves
        int32_t Position = 0; // not read: every token starts on a home spot
        ENGINE_JSON_FIELDS(Engine::Json::Field("id", &Token::Id),
                           Engine::Json::Field("position", &Token::Position))
    };
    struct User {
        std::string UserId;
        std::vector<Token> Tokens;
        ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &User::UserId),
                           Engine::Json::Field("tokens", &User::Tokens))
    };
    std::vector<User> Players;
    std::string UserTurnId;
    ENGINE_JSON_FIELDS(Engine::Json::Field("players", &InfoResponse::Players),
                       Engine::Json::Field("turnUserId", &InfoResponse::UserTurnId))
};

// The body of a token move: where the token goes, and whether the turn passes (false after a six).
struct MoveTokenPacket {
    int32_t ToPosition = 0;
    bool ShouldChangeTurn = false;
    MoveTokenPacket() = default;
    MoveTokenPacket(int32_t toPosition, bool shouldChangeTurn)
        : ToPosition(toPosition), ShouldChangeTurn(shouldChangeTurn) {}
    ENGINE_JSON_FIELDS(Engine::Json::Field("toPosition", &MoveTokenPacket::ToPosition),
                       Engine::Json::Field("shouldChangeTurn", &MoveTokenPacket::ShouldChangeTurn))
};

} // namespace Game::Network::Rest::Services::Games::Ludo::Models

// Ludo's socket packets.
namespace Game::Network::Socket::Games::Ludo::Models {

// "ludo:roll-dice": the number a player rolled.
struct DiceRollPacket {
    std::string UserId;
    int32_t DiceNumber = 0;
    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &DiceRollPacket::UserId),
                       Engine::Json::Field("diceNumber", &DiceRollPacket::DiceNumber))
};

// "ludo:move-token": a token moved to a square or home spot, by the user on turn.
struct MoveTokenPacket {
    std::string UserId;
    std::string TokenId;
    int32_t ToPosition = 0;
    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &MoveTokenPacket::UserId),
                       Engine::Json::Field("tokenId", &MoveTokenPacket::TokenId),
                       Engine::Json::Field("toPosition", &MoveTokenPacket::ToPosition))
};

// "ludo:knock-off-token": a token sent off the board. Only logged.
struct KnockOffTokenPacket {
    Rest::Services::Games::Ludo::Models::InfoResponse::Token Token;
    // its log lines show this name instead of a JSON text
    static constexpr const char* TYPE_NAME = "Game.Network.Socket.Games.Ludo.Models.KnockOffTokenPacket";
    ENGINE_JSON_FIELDS(Engine::Json::Field("token", &KnockOffTokenPacket::Token))
};

} // namespace Game::Network::Socket::Games::Ludo::Models
