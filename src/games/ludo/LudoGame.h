#pragma once
#include "engine/core/Task.h"
#include "games/ludo/LudoPackets.h"
#include "matches/GameRestClient.h"
#include "matches/GamesModels.h"
#include "network/rest/Models.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Games::Ludo {

using Rest::Models::RequestResult;

// Ludo's REST calls: the match state, token moves, roll requests, skips and the end report. Each call
// writes its line, sends one authorised request and returns the handler's result unchanged; nothing is
// retried. Ids go into the paths percent-encoded as one segment each.
class LudoGame final : public GameRestClient {
public:
    explicit LudoGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "LudoGame", "ludo") {}

    Engine::Task<RequestResult<Models::InfoResponse>> GetInfo(const std::string& matchId);
    Engine::Task<RequestResult<bool>> MoveToken(const std::string& matchId, const std::string& tokenId,
                                                const Models::MoveTokenPacket& moveToken);
    Engine::Task<RequestResult<bool>> RollDice(const std::string& matchId);
    Engine::Task<RequestResult<bool>> SkipTurn(const std::string& matchId);
};

} // namespace Game::Network::Rest::Services::Games::Ludo
