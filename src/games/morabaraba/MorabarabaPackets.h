#pragma once
#include "engine/json/Json.h"
#include "network/socket/MatchModels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Morabaraba's socket packets: positions are the points' wire ids, 1 to 24.
namespace Game::Network::Socket::Games::Morabaraba::Models {

using Match::Models::IsSavedUserId;

// "morabaraba:add-cows": a cow placed.
struct AddCowPacket {
    std::string UserId;
    int32_t Position = 0;
    bool IsMe() const { return IsSavedUserId(UserId); }
    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &AddCowPacket::UserId),
                       Engine::Json::Field("position", &AddCowPacket::Position))
};

// "morabaraba:move-cow": a cow moved from one point to another.
struct MoveCowPacket {
    std::string UserId;
    int32_t FromPosition = 0;
    int32_t ToPosition = 0;
    bool IsMe() const { return IsSavedUserId(UserId); }
    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &MoveCowPacket::UserId),
                       Engine::Json::Field("fromPosition", &MoveCowPacket::FromPosition),
                       Engine::Json::Field("toPosition", &MoveCowPacket::ToPosition))
};

// "morabaraba:drop-cow": a cow shot, with its owner.
struct DropCowPacket {
    std::string UserId;
    std::string OpponentId;
    int32_t Position = 0;
    bool IsMe() const { return IsSavedUserId(UserId); }
    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &DropCowPacket::UserId),
                       Engine::Json::Field("opponentId", &DropCowPacket::OpponentId),
                       Engine::Json::Field("position", &DropCowPacket::Position))
};

} // namespace Game::Network::Socket::Games::Morabaraba::Models

// Morabaraba's REST models.
namespace Game::Network::Rest::Services::Games::Models {

// The match as the server lists it: each player's cows to place and score, and who is on turn.
struct MorabarabaInfoResponse {
    struct UserHistory {
        std::string UserId;
        int32_t InitialCows = 0;
        int32_t Score = 0;
        bool IsMe() const { return Socket::Match::Models::IsSavedUserId(UserId); }
        ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &UserHistory::UserId),
                           Engine::Json::Field("initialCows", &UserHistory::InitialCows),
                           Engine::Json::Field("score", &UserHistory::Score))
    };
    std::vector<UserHistory> Players;
    std::string TurnUserId;

    // The one row of the local player; none without one. Throws std::runtime_error for two or more.
    std::optional<UserHistory> MyUser() const;
    // The first row of somebody else; none without one.
    std::optional<UserHistory> OpponentUser() const;

    ENGINE_JSON_FIELDS(Engine::Json::Field("players", &MorabarabaInfoResponse::Players),
                       Engine::Json::Field("turnUserId", &MorabarabaInfoResponse::TurnUserId))
};

} // namespace Game::Network::Rest::Services::Games::Models
