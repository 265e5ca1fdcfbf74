#pragma once
#include "engine/core/Task.h"
#include "matches/GamesModels.h"
#include "network/rest/Models.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Games {

// What the REST clients of the online games share: the handler, the path word and the end report.
class GameRestClient {
public:
    virtual ~GameRestClient() = default;
    // Posts {"results": rows} to the game's handle-end path followed by the match id.
    Engine::Task<Rest::Models::RequestResult<bool>> HandleEnd(const std::string& matchId,
                                                              const std::vector<PlayerResult>& playerResults);

protected:
    GameRestClient(std::weak_ptr<ServiceHandler> handler, std::string logName, std::string pathWord)
        : _serviceHandler(std::move(handler)), _logName(std::move(logName)), _pathWord(std::move(pathWord)) {}
    std::shared_ptr<ServiceHandler> Handler() const { return _serviceHandler.lock(); }
    void Log(const std::string& operation, const std::string& message) const;
    const std::string& PathWord() const { return _pathWord; }

private:
    std::weak_ptr<ServiceHandler> _serviceHandler;
    std::string _logName;
    std::string _pathWord;
};

} // namespace Game::Network::Rest::Services::Games
