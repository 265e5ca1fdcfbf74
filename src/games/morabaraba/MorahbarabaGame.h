#pragma once
#include "engine/core/Task.h"
#include "games/morabaraba/MorabarabaPackets.h"
#include "matches/GameRestClient.h"
#include "matches/GamesModels.h"
#include "network/rest/Models.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Games {

// Morabaraba's REST calls: the match info, a placement, a move, a shot and the end report. Each call writes
// its line, sends one authorised request and returns the handler's result unchanged; nothing is retried.
// The match id goes into the paths percent-encoded as one segment.
class MorahbarabaGame final : public GameRestClient {
public:
    explicit MorahbarabaGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "MorabarabaGame", "morabaraba") {}

    Engine::Task<Rest::Models::RequestResult<Models::MorabarabaInfoResponse>> GetInfo(const std::string& matchId);
    Engine::Task<Rest::Models::RequestResult<bool>> AddCow(const std::string& matchId, int position,
                                                           bool completedMill);
    Engine::Task<Rest::Models::RequestResult<bool>> MoveCow(const std::string& matchId, int fromPos, int toPos,
                                                            bool completedMill);
    Engine::Task<Rest::Models::RequestResult<bool>> Drop(const std::string& matchId, int position);
    // HandleEnd comes with the base: POST "/api/v1/morabaraba/handle-end/" + matchId.
};

} // namespace Game::Network::Rest::Services::Games
