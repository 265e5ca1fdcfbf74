#pragma once
#include "engine/core/Task.h"
#include "engine/json/Model.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"

#include <memory>
#include <optional>
#include <string>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Matchmake::Models {

// The friendly match the server opened.
struct FriendlyMatchmakeResponse {
    std::string MatchId;
    ENGINE_JSON_FIELDS(Engine::Json::Field("matchId", &FriendlyMatchmakeResponse::MatchId))
};

struct WithBotMatchmakeResponse {
    static constexpr auto JsonFields() { return std::tuple{}; }
};

} // namespace Game::Network::Rest::Services::Matchmake::Models

namespace Game::Network::Rest::Services::Matchmake::Repository {

using Rest::Models::RequestResult;

// The matchmaking requests of one game.
class IMatchesRepository {
public:
    virtual ~IMatchesRepository() = default;
    virtual std::string Name() const = 0;
    virtual Engine::Task<RequestResult<bool>> StartMatchMake() = 0;
    virtual Engine::Task<RequestResult<bool>> CancelMatchMake() = 0;
    virtual Engine::Task<RequestResult<Models::FriendlyMatchmakeResponse>> StartFriendlyMatchMake() = 0;
    virtual Engine::Task<RequestResult<bool>> JoinFriendlyMatchMake(const std::string& matchId) = 0;
    virtual Engine::Task<RequestResult<Models::WithBotMatchmakeResponse>> StartMatchMakeWithBot() = 0;
};

// The shared shape of the five repositories: the path word, the class name of the log lines, where the
// join goes and how many players the requests ask for.
class MatchMakeRepositoryBase : public IMatchesRepository, private Rest::Repository {
public:
    Engine::Task<RequestResult<bool>> StartMatchMake() override;
    Engine::Task<RequestResult<bool>> CancelMatchMake() override;
    Engine::Task<RequestResult<Models::FriendlyMatchmakeResponse>> StartFriendlyMatchMake() override;
    Engine::Task<RequestResult<bool>> JoinFriendlyMatchMake(const std::string& matchId) override;
    Engine::Task<RequestResult<Models::WithBotMatchmakeResponse>> StartMatchMakeWithBot() override;

protected:
    MatchMakeRepositoryBase(std::weak_ptr<ServiceHandler> handler, std::string className, std::string path,
                            std::string joinPath)
        : Rest::Repository(std::move(handler), std::move(className)), _path(std::move(path)),
          _joinPath(std::move(joinPath)) {}
    // The players-required value of the chosen mode.
    virtual int PlayersRequired() const = 0;
    // "2PLAYER_CASUAL" gives 2 (tested first), "4PLAYER_CASUAL" 4, neither 0. Throws without a chosen mode.
    static int PlayerCountFromMode();

private:
    std::string PlayersRequiredBody() const;
    std::string _path;
    std::string _joinPath;
};

class LudoMatchMakeRepository final : public MatchMakeRepositoryBase {
public:
    explicit LudoMatchMakeRepository(std::weak_ptr<ServiceHandler> h)
        : MatchMakeRepositoryBase(std::move(h), "LudoMatchMakeRepository", "/api/v1/ludo/match-make",
                                  "/api/v1/ludo/match-make/friendly/join") {}
    std::string Name() const override { return "Ludo"; }

private:
    int PlayerCount() const { return PlayerCountFromMode(); }
    int PlayersRequired() const override { return PlayerCount(); }
};

class SnakeLadderMatchMakeRepository final : public MatchMakeRepositoryBase {
public:
    explicit SnakeLadderMatchMakeRepository(std::weak_ptr<ServiceHandler> h)
        : MatchMakeRepositoryBase(std::move(h), "SnakeLadderMatchMakeRepository",
                                  "/api/v1/snake-ladder/match-make",
                                  "/api/v1/snake-ladder/match-make/friendly/join") {}
    std::string Name() const override { return "SnakesAndLadders"; }

private:
    int PlayerCount() const { return PlayerCountFromMode(); }
    int PlayersRequired() const override { return PlayerCount(); }
};

class EsmfamilMatchMakeRepository final : public MatchMakeRepositoryBase {
public:
    explicit EsmfamilMatchMakeRepository(std::weak_ptr<ServiceHandler> h)
        : MatchMakeRepositoryBase(std::move(h), "EsmfamilMatchMakeRepository", "/api/v1/esm-famil/match-make",
                                  "/api/v1/esm-famil/match-make/friendly/join") {}
    std::string Name() const override { return "Esmfamil"; }

private:
    int GetPlayerCount() const { return PlayerCountFromMode(); }
    int PlayersRequired() const override { return GetPlayerCount(); }
};

class MorabarabaMatchMakeRepository final : public MatchMakeRepositoryBase {
public:
    explicit MorabarabaMatchMakeRepository(std::weak_ptr<ServiceHandler> h)
        : MatchMakeRepositoryBase(std::move(h), "MorabarabaMatchMakeRepository",
                                  "/api/v1/morabaraba/match-make",
                                  "/api/v1/morabaraba/match-make/friendly/join") {}
    std::string Name() const override { return "Morabaraba"; }

private:
    int PlayersRequired() const override { return 2; }
};

// Dots and Boxes has no join path of its own: its joins go to the Morabaraba join path, which joins any
// match by its id.
class DotsAndBoxesMatchMakeRepository final : public MatchMakeRepositoryBase {
public:
    explicit DotsAndBoxesMatchMakeRepository(std::weak_ptr<ServiceHandler> h)
        : MatchMakeRepositoryBase(std::move(h), "DotsAndBoxesMatchMakeRepository",
                                  "/api/v1/dot-and-box/match-make",
                                  "/api/v1/morabaraba/match-make/friendly/join") {}
    std::string Name() const override { return "DotsAndBoxes"; }

private:
    int PlayersRequired() const override { return 2; }
};

} // namespace Game::Network::Rest::Services::Matchmake::Repository

namespace Game::Network::Rest::Services::Matchmake {

using Rest::Models::RequestResult;

class IMatchmakeService {
public:
    virtual ~IMatchmakeService() = default;
    virtual Engine::Task<RequestResult<bool>> StartMatchMake(const std::string& game) = 0;
    // None when no start, friendly start, join or with-bot call was made yet in this run.
    virtual Engine::Task<std::optional<RequestResult<bool>>> CancelMatchMake() = 0;
    virtual Engine::Task<RequestResult<Models::FriendlyMatchmakeResponse>>
    StartFriendlyMatchMake(const std::string& game) = 0;
    virtual Engine::Task<RequestResult<bool>> JoinFriendlyMatchMake(const std::string& matchId,
                                                                    const std::string& game) = 0;
    virtual Engine::Task<RequestResult<Models::WithBotMatchmakeResponse>>
    StartMatchMakeWithBot(const std::string& game) = 0;
};

} // namespace Game::Network::Rest::Services::Matchmake

// Hands each matchmaking call to a repository of the game it names; the latest start, friendly start, join
// or with-bot call makes the current repository, which a cancel uses.
class MatchmakeService final : public Game::Network::Rest::Services::Matchmake::IMatchmakeService {
public:
    using Repository = Game::Network::Rest::Services::Matchmake::Repository::IMatchesRepository;
    template <class T>
    using RequestResult = Game::Network::Rest::Models::RequestResult<T>;
    using FriendlyMatchmakeResponse =
        Game::Network::Rest::Services::Matchmake::Models::FriendlyMatchmakeResponse;
    using WithBotMatchmakeResponse =
        Game::Network::Rest::Services::Matchmake::Models::WithBotMatchmakeResponse;

    explicit MatchmakeService(std::weak_ptr<Game::Network::Rest::ServiceHandler> handler)
        : _serviceHandler(std::move(handler)) {}

    Engine::Task<RequestResult<bool>> StartMatchMake(const std::string& game) override;
    Engine::Task<std::optional<RequestResult<bool>>> CancelMatchMake() override;
    Engine::Task<RequestResult<FriendlyMatchmakeResponse>>
    StartFriendlyMatchMake(const std::string& game) override;
    Engine::Task<RequestResult<bool>> JoinFriendlyMatchMake(const std::string& matchId,
                                                            const std::string& game) override;
    Engine::Task<RequestResult<WithBotMatchmakeResponse>>
    StartMatchMakeWithBot(const std::string& game) override;

private:
    // Throws for a server id outside the five.
    std::shared_ptr<Repository> CreateRepository(const std::string& game) const;
    // Makes the repository current and writes the service's line; throws like CreateRepository.
    std::shared_ptr<Repository> Switch(const std::string& game, const std::string& operation,
                                       const std::string& before, const std::string& after);

    std::weak_ptr<Game::Network::Rest::ServiceHandler> _serviceHandler;
    std::shared_ptr<Repository> _repository;
};
