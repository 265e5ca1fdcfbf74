/*
 * Turns each games query into one GET request and remembers the latest games list that arrived.
 * The repository methods log, build the path and return the task of the send helpers, so callers
 * await the server's answer directly. GamesService::GetGames goes through Fetch, the one place
 * that writes the cached list.
 */
#include "matches/GamesService.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games {

Engine::Task<RequestArrayResult<Models::GamesResponse>> GamesRepository::GetGames() {
    Log("GetGames", "Get games request sent!");
    return SendArray<Models::GamesResponse>("/api/v1/games/user", HttpMethod::Get);
}

Engine::Task<RequestArrayResult<Models::GameStatsResponse>> GamesRepository::GetGameStats() {
    Log("GetGameStats", "Get games stats request sent!");
    return SendArray<Models::GameStatsResponse>("/api/v1/game-stats/user", HttpMethod::Get);
}

Engine::Task<RequestArrayResult<Models::GameStatsResponse>>
GamesRepository::GetGameStats(const std::string& userId) {
    Log("GetGameStats", "Get games stats for user ", userId, " request sent!");
    return SendArray<Models::GameStatsResponse>("/api/v1/game-stats/user/" + Segment(userId),
                                                HttpMethod::Get);
}

Engine::Task<RequestArrayResult<Models::GameLeaderboardResponse>>
GamesRepository::GetLeaderboard(const std::string& gameId) {
    Log("GetLeaderboard", "Get leaderboard of gameId ", gameId, " request sent!");
    return SendArray<Models::GameLeaderboardResponse>("/api/v1/game-stats/leaderboard/" + Segment(gameId),
                                                      HttpMethod::Get);
}

Engine::Task<RequestResult<Models::PlayerRankResponse>>
GamesRepository::GetPlayerRank(const std::string& gameId) {
    Log("GetPlayerRank", "Get player rank of game ", gameId, " request sent!");
    return Send<Models::PlayerRankResponse>("/api/v1/game-stats/rank/" + Segment(gameId), HttpMethod::Get);
}

// The repository takes the handler as a weak pointer, so it does not keep the handler alive.
GamesService::GamesService(const std::shared_ptr<ServiceHandler>& handler, GameClients clients)
    : _gamesRepo(std::make_shared<GamesRepository>(handler)), _morahbaraba(std::move(clients.morahbaraba)),
      _dotsAndBoxes(std::move(clients.dotsAndBoxes)), _emfamilGame(std::move(clients.esmfamil)),
      _snakeLadderGame(std::move(clients.snakeLadder)), _ludoGame(std::move(clients.ludo)) {}

GamesService::~GamesService() = default;

Engine::Task<RequestArrayResult<Models::GamesResponse>> GamesService::GetGames() {
    return Fetch(_gamesRepo, _state);
}

// Static, with a shared repository and weak state as its own parameters: the service may be
// destroyed while the request is pending, and the answer still reaches the caller.
Engine::Task<RequestArrayResult<Models::GamesResponse>>
GamesService::Fetch(std::shared_ptr<IGamesRepository> repo, std::weak_ptr<State> state) {
    auto gamesTask = repo->GetGames();
    auto result = co_await gamesTask;
    // A failed request leaves the earlier list in place, and a list that arrives after the service
    // is gone is returned but not kept.
    if (result.Success)
        if (auto s = state.lock()) s->currentGames = result.Data;
    co_return result;
}

} // namespace Game::Network::Rest::Services::Games
