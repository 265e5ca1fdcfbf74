/*
 * Defines the calls that act on one match by its id, in two layers behind a shared interface.
 * Callers use MatchesService, which forwards to its MatchesRepository, which builds the HTTP
 * requests and sends them. Both layers return the same task, so the result reaches the caller
 * unchanged.
 */
#pragma once
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"

#include <memory>
#include <string>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Matches::Repository {

using Rest::Models::RequestResult;

// The calls about a match that exists, whatever the game.
class IMatchesRepository {
public:
    // Virtual, so that an implementation can be destroyed through the interface.
    virtual ~IMatchesRepository() = default;
    virtual Engine::Task<RequestResult<bool>> LeaveGame(const std::string& matchId) = 0;
    virtual Engine::Task<RequestResult<bool>> SendMessage(const std::string& matchId,
                                                          const std::string& message) = 0;
};

class MatchesRepository final : public IMatchesRepository, private Rest::Repository {
public:
    explicit MatchesRepository(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "MatchesRepository") {}
    Engine::Task<RequestResult<bool>> LeaveGame(const std::string& matchId) override;
    Engine::Task<RequestResult<bool>> SendMessage(const std::string& matchId,
                                                  const std::string& message) override;
};

} // namespace Game::Network::Rest::Services::Matches::Repository

// Adds no calls of its own; it lets code name the service as a type apart from the repository.
class IMatchesService : public Game::Network::Rest::Services::Matches::Repository::IMatchesRepository {};

class MatchesService final : public IMatchesService {
public:
    // This class stands outside the namespace that has the short name, so it declares the name
    // again for its own signatures.
    template <class T>
    using RequestResult = Game::Network::Rest::Models::RequestResult<T>;
    // The handler is copied into one member and then moved into the other. Members are initialised
    // in declaration order, so _serviceHandler must stay declared before _repository, or it would
    // copy an emptied pointer.
    explicit MatchesService(std::weak_ptr<Game::Network::Rest::ServiceHandler> handler)
        : _serviceHandler(handler), _repository(std::move(handler)) {}
    Engine::Task<RequestResult<bool>> LeaveGame(const std::string& matchId) override {
        return _repository.LeaveGame(matchId);
    }
    Engine::Task<RequestResult<bool>> SendMessage(const std::string& matchId,
                                                  const std::string& message) override {
        return _repository.SendMessage(matchId, message);
    }

private:
    std::weak_ptr<Game::Network::Rest::ServiceHandler> _serviceHandler;
    Game::Network::Rest::Services::Matches::Repository::MatchesRepository _repository;
};
