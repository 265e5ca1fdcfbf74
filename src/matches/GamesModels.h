#pragma once
#include "engine/json/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Games {

// The outcome of a player's match, as the server and the result rows spell it.
enum class ResultType { Win = 0, Draw = 1, Lose = 2 };
constexpr auto JsonEnumStrings(ResultType) {
    return Engine::Json::EnumStrings<ResultType>(
        {{ResultType::Win, "WIN"}, {ResultType::Draw, "DRAW"}, {ResultType::Lose, "LOSE"}});
}

namespace Models {

// One game of the server.
struct GamesResponse {
    struct Reward {
        std::string Id;
        int32_t PlayerCount = 0;
        int32_t WinnerCoinReward = 0;
        ENGINE_JSON_FIELDS(Engine::Json::Field("id", &Reward::Id),
                           Engine::Json::Field("playersCount", &Reward::PlayerCount),
                           Engine::Json::Field("winnerCoinReward", &Reward::WinnerCoinReward))
    };
    std::string Id;
    std::string Name;
    bool IsAvailable = false;
    int32_t Cost = 0;
    std::vector<Reward> Rewards;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &GamesResponse::Id),
                       Engine::Json::Field("name", &GamesResponse::Name),
                       Engine::Json::Field("isAvailable", &GamesResponse::IsAvailable),
                       Engine::Json::Field("cost", &GamesResponse::Cost),
                       Engine::Json::Field("rewards", &GamesResponse::Rewards))
};

// One player's statistics in one game.
struct GameStatsResponse {
    int32_t TotalWins = 0;
    int32_t TotalLoses = 0;
    int32_t XP = 0;
    GamesResponse Game;
    ENGINE_JSON_FIELDS(Engine::Json::Field("totalWins", &GameStatsResponse::TotalWins),
                       Engine::Json::Field("totalLoses", &GameStatsResponse::TotalLoses),
                       Engine::Json::Field("xp", &GameStatsResponse::XP),
                       Engine::Json::Field("game", &GameStatsResponse::Game))
};

} // namespace Models
} // namespace Game::Network::Rest::Services::Games
