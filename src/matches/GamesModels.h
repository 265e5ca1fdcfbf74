#pragma once
#include "account/Models.h"
#include "engine/json/Model.h"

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
    // The first reward, in the server's order, for that player count; none when no reward has it.
    const Reward* GetRewardByPlayerCount(int32_t count) const {
        for (const auto& r : Rewards)
            if (r.PlayerCount == count) return &r;
        return nullptr;
    }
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

struct LeaderboardUser {
    std::string Username;
    UserProfile::Models::ProfileDetailsPacket UserProfile;
    ENGINE_JSON_FIELDS(Engine::Json::Field("username", &LeaderboardUser::Username),
                       Engine::Json::Field("userProfile", &LeaderboardUser::UserProfile))
};

// One leaderboard row.
struct GameLeaderboardResponse {
    LeaderboardUser User;
    int32_t XP = 0;
    ENGINE_JSON_FIELDS(Engine::Json::Field("user", &GameLeaderboardResponse::User),
                       Engine::Json::Field("xp", &GameLeaderboardResponse::XP))
};

// The requesting player's place in a game.
struct PlayerRankResponse {
    int32_t Rank = 0;
    int32_t XP = 0;
    ENGINE_JSON_FIELDS(Engine::Json::Field("rank", &PlayerRankResponse::Rank),
                       Engine::Json::Field("xp", &PlayerRankResponse::XP))
};

} // namespace Models

// One row of a match report posted to a game's handle-end.
struct PlayerResult {
    std::string UserId;
    int32_t Score = 0;
    ResultType Result = ResultType::Lose;
    bool IsBot = false;
    bool IsVip = false;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &PlayerResult::UserId),
                       Engine::Json::Field("score", &PlayerResult::Score),
                       Engine::Json::Field("result", &PlayerResult::Result),
                       Engine::Json::Field("isBot", &PlayerResult::IsBot),
                       Engine::Json::Field("isVip", &PlayerResult::IsVip))
};

} // namespace Game::Network::Rest::Services::Games
