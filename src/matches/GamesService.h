/*
 * Gives the client one object for two things: the REST clients of the single games, and the
 * queries that span games. Queries run from GamesService to a repository held through its
 * interface, which sends them via the service handler. Of the answers, just the games list is
 * kept: a successful GetGames replaces it, and CurrentGames reads it without a request. The list
 * sits in a separately owned State, so that a pending fetch can tell that the service has gone.
 */
#pragma once
#include "engine/core/Task.h"
#include "matches/GamesModels.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Network::Rest {
class ServiceHandler;
}
namespace Game::Network::Rest::Services::Games {
// Declarations are enough here, because this header just stores the game clients in shared
// pointers and returns references to them; code that calls a client needs its full definition.
class MorahbarabaGame;
class DotsAndBoxesGame;
} // namespace Game::Network::Rest::Services::Games
namespace Game::Network::Rest::Services::Games::Esmfamil {
class EsmfamilGame;
}
namespace Game::Network::Rest::Services::Games::SnakeLadder {
class SnakeLadderGame;
}
namespace Game::Network::Rest::Services::Games::Ludo {
class LudoGame;
}

namespace Game::Network::Rest::Services::Games {

using Rest::Models::RequestArrayResult;
using Rest::Models::RequestResult;

// The games area of the server: the games list, statistics, leaderboards and ranks.
class IGamesRepository {
public:
    virtual ~IGamesRepository() = default;
    virtual Engine::Task<RequestArrayResult<Models::GamesResponse>> GetGames() = 0;
    virtual Engine::Task<RequestArrayResult<Models::GameStatsResponse>> GetGameStats() = 0;
    virtual Engine::Task<RequestArrayResult<Models::GameStatsResponse>>
    GetGameStats(const std::string& userId) = 0;
    virtual Engine::Task<RequestArrayResult<Models::GameLeaderboardResponse>>
    GetLeaderboard(const std::string& gameId) = 0;
    virtual Engine::Task<RequestResult<Models::PlayerRankResponse>>
    GetPlayerRank(const std::string& gameId) = 0;
};

// The per-game REST clients, one each for the life of the service.
class IGamesService {
public:
    virtual ~IGamesService() = default;
    // The return types carry their namespace because each accessor has the name of its class,
    // which would otherwise hide the class inside this scope.
    virtual Games::MorahbarabaGame& MorahbarabaGame() const = 0;
    virtual Games::DotsAndBoxesGame& DotsAndBoxesGame() const = 0;
    virtual Esmfamil::EsmfamilGame& EsmfamilGame() const = 0;
    virtual SnakeLadder::SnakeLadderGame& SnakeLadderGame() const = 0;
    virtual Ludo::LudoGame& LudoGame() const = 0;
};

// Private inheritance lets the methods use the base's send helpers while callers see just the
// query interface.
class GamesRepository final : public IGamesRepository, private Rest::Repository {
public:
    explicit GamesRepository(std::weak_ptr<ServiceHandler> handler)
        : Repository(std::move(handler), "GamesRepository") {}
    Engine::Task<RequestArrayResult<Models::GamesResponse>> GetGames() override;
    Engine::Task<RequestArrayResult<Models::GameStatsResponse>> GetGameStats() override;
    Engine::Task<RequestArrayResult<Models::GameStatsResponse>>
    GetGameStats(const std::string& userId) override;
    Engine::Task<RequestArrayResult<Models::GameLeaderboardResponse>>
    GetLeaderboard(const std::string& gameId) override;
    Engine::Task<RequestResult<Models::PlayerRankResponse>> GetPlayerRank(const std::string& gameId) override;
};

// Passes the queries through to the repository, except GetGames, which also updates the cache.
class GamesService final : public IGamesService, public IGamesRepository {
public:
    // The per-game clients are made by the network root, which knows the games.
    struct GameClients {
        std::shared_ptr<Games::MorahbarabaGame> morahbaraba;
        std::shared_ptr<Games::DotsAndBoxesGame> dotsAndBoxes;
        std::shared_ptr<Esmfamil::EsmfamilGame> esmfamil;
        std::shared_ptr<SnakeLadder::SnakeLadderGame> snakeLadder;
        std::shared_ptr<Ludo::LudoGame> ludo;
    };
    GamesService(const std::shared_ptr<ServiceHandler>& handler, GameClients clients);
    ~GamesService() override;

    // The accessors dereference without a check, so a client must have been non-null in
    // GameClients before its accessor is called.
    Games::MorahbarabaGame& MorahbarabaGame() const override { return *_morahbaraba; }
    Games::DotsAndBoxesGame& DotsAndBoxesGame() const override { return *_dotsAndBoxes; }
    Esmfamil::EsmfamilGame& EsmfamilGame() const override { return *_emfamilGame; }
    SnakeLadder::SnakeLadderGame& SnakeLadderGame() const override { return *_snakeLadderGame; }
    Ludo::LudoGame& LudoGame() const override { return *_ludoGame; }

    // A successful list is kept as the current games.
    Engine::Task<RequestArrayResult<Models::GamesResponse>> GetGames() override;
    Engine::Task<RequestArrayResult<Models::GameStatsResponse>> GetGameStats() override {
        return _gamesRepo->GetGameStats();
    }
    Engine::Task<RequestArrayResult<Models::GameStatsResponse>>
    GetGameStats(const std::string& userId) override {
        return _gamesRepo->GetGameStats(userId);
    }
    Engine::Task<RequestArrayResult<Models::GameLeaderboardResponse>>
    GetLeaderboard(const std::string& gameId) override {
        return _gamesRepo->GetLeaderboard(gameId);
    }
    Engine::Task<RequestResult<Models::PlayerRankResponse>>
    GetPlayerRank(const std::string& gameId) override {
        return _gamesRepo->GetPlayerRank(gameId);
    }
    // Empty until the first successful GetGames, which differs from a present list with no games.
    // The reference is into live state: a later successful fetch changes what it shows, so copy
    // the list to keep it across a wait.
    const std::optional<std::vector<Models::GamesResponse>>& CurrentGames() const {
        return _state->currentGames;
    }

private:
    struct State {
        std::optional<std::vector<Models::GamesResponse>> currentGames;
    };
    // Takes what it needs as arguments instead of reading members, because it may resume after the
    // service is destroyed.
    static Engine::Task<RequestArrayResult<Models::GamesResponse>>
    Fetch(std::shared_ptr<IGamesRepository> repo, std::weak_ptr<State> state);

    std::shared_ptr<IGamesRepository> _gamesRepo;
    // The service is the lasting owner; Fetch locks its weak pointer just for the assignment.
    std::shared_ptr<State> _state = std::make_shared<State>();
    std::shared_ptr<Games::MorahbarabaGame> _morahbaraba;
    std::shared_ptr<Games::DotsAndBoxesGame> _dotsAndBoxes;
    std::shared_ptr<Esmfamil::EsmfamilGame> _emfamilGame;
    std::shared_ptr<SnakeLadder::SnakeLadderGame> _snakeLadderGame;
    std::shared_ptr<Ludo::LudoGame> _ludoGame;
};

} // namespace Game::Network::Rest::Services::Games
