#include "matches/GamesService.h"
#include "engine/text/Url.h"
#include "foundation/LoggerManager.h"
#include "games/dots_and_boxes/DotsAndBoxesGame.h"
#include "games/esmfamil/EsmfamilGame.h"
#include "games/ludo/LudoGame.h"
#include "games/morabaraba/MorahbarabaGame.h"
#include "games/snakes_and_ladders/SnakeLadderGame.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games {

namespace {
void NetworkInfo(const std::string& line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
}
template <class T>
Engine::Task<RequestArrayResult<T>> GetArray(const std::weak_ptr<ServiceHandler>& weak, std::string path) {
    auto handler = weak.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestArrayResult<T>{});
    return handler->SendRequestArrayAsync<T>(std::move(path), HttpMethod::Get);
}
std::string Segment(const std::string& id) {
    return Engine::Text::Url::EncodePathSegment(id);
}
} // namespace

Engine::Task<RequestArrayResult<Models::GamesResponse>> GamesRepository::GetGames() {
    NetworkInfo("GamesRepository:: GetGames:: Get games request sent!");
    return GetArray<Models::GamesResponse>(_serviceHandler, "/api/v1/games/user");
}

Engine::Task<RequestArrayResult<Models::GameStatsResponse>> GamesRepository::GetGameStats() {
    NetworkInfo("GamesRepository:: GetGameStats:: Get games stats request sent!");
    return GetArray<Models::GameStatsResponse>(_serviceHandler, "/api/v1/game-stats/user");
}

Engine::Task<RequestArrayResult<Models::GameStatsResponse>>
GamesRepository::GetGameStats(const std::string& userId) {
    NetworkInfo("GamesRepository:: GetGameStats:: Get games stats for user " + userId + " request sent!");
    return GetArray<Models::GameStatsResponse>(_serviceHandler, "/api/v1/game-stats/user/" + Segment(userId));
}

Engine::Task<RequestArrayResult<Models::GameLeaderboardResponse>>
GamesRepository::GetLeaderboard(const std::string& gameId) {
    NetworkInfo("GamesRepository:: GetLeaderboard:: Get leaderboard of gameId " + gameId + " request sent!");
    return GetArray<Models::GameLeaderboardResponse>(_serviceHandler,
                                                     "/api/v1/game-stats/leaderboard/" + Segment(gameId));
}

Engine::Task<RequestResult<Models::PlayerRankResponse>>
GamesRepository::GetPlayerRank(const std::string& gameId) {
    NetworkInfo("GamesRepository:: GetPlayerRank:: Get player rank of game " + gameId + " request sent!");
    auto handler = _serviceHandler.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<Models::PlayerRankResponse>{});
    return handler->SendRequestAsync<Models::PlayerRankResponse>("/api/v1/game-stats/rank/" + Segment(gameId),
                                                                 HttpMethod::Get);
}

GamesService::GamesService(const std::shared_ptr<ServiceHandler>& handler)
    : _gamesRepo(std::make_shared<GamesRepository>(handler)),
      _morahbaraba(std::make_unique<Games::MorahbarabaGame>(handler)),
      _dotsAndBoxes(std::make_unique<Games::DotsAndBoxesGame>(handler)),
      _emfamilGame(std::make_unique<Esmfamil::EsmfamilGame>(handler)),
      _snakeLadderGame(std::make_unique<SnakeLadder::SnakeLadderGame>(handler)),
      _ludoGame(std::make_unique<Ludo::LudoGame>(handler)) {}

GamesService::~GamesService() = default;

Engine::Task<RequestArrayResult<Models::GamesResponse>> GamesService::GetGames() {
    return Fetch(_gamesRepo, _state);
}

Engine::Task<RequestArrayResult<Models::GamesResponse>>
GamesService::Fetch(std::shared_ptr<IGamesRepository> repo, std::weak_ptr<State> state) {
    auto gamesTask = repo->GetGames();
    auto result = co_await gamesTask;
    if (result.Success)
        if (auto s = state.lock()) s->currentGames = result.Data;
    co_return result;
}

} // namespace Game::Network::Rest::Services::Games
