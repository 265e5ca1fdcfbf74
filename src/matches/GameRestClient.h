#pragma once
#include "engine/core/Task.h"
#include "matches/GamesModels.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Games {

// What the REST clients of the online games share: the repository base, the game's path word
// ("/api/v1/<word>/...") and the end report.
class GameRestClient : public Rest::Repository {
public:
    // Posts {"results": rows} to the game's handle-end path followed by the match id.
    Engine::Task<Rest::Models::RequestResult<bool>> HandleEnd(const std::string& matchId,
                                                              const std::vector<PlayerResult>& playerResults);

protected:
    GameRestClient(std::weak_ptr<ServiceHandler> handler, std::string logName, std::string pathWord)
        : Repository(std::move(handler), std::move(logName)), _pathWord(std::move(pathWord)) {}
    const std::string& PathWord() const { return _pathWord; }
    // "/api/v1/<word>/"
    std::string BasePath() const { return "/api/v1/" + _pathWord + "/"; }

private:
    std::string _pathWord;
};

} // namespace Game::Network::Rest::Services::Games
