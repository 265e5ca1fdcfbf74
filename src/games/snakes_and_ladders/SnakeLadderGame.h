#pragma once
#include "engine/core/Task.h"
#include "matches/GameRestClient.h"
#include "games/snakes_and_ladders/SnakeLadderPackets.h"
#include "network/rest/Models.h"

#include <memory>
#include <string>

namespace Game::Network::Rest::Services::Games::SnakeLadder {

using Rest::Models::RequestResult;

// Snakes and Ladders' REST calls: the match info, moves, roll requests, skips and the end report. Each call
// writes its network-info line, sends one authorised request and returns the handler's result unchanged;
// nothing is retried. The match id goes into the paths percent-encoded as one segment.
class SnakeLadderGame final : public GameRestClient {
public:
    explicit SnakeLadderGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "SnakeLadderGame", "snake-ladder") {}

    Engine::Task<RequestResult<Models::InfoResponse>> GetInfo(const std::string& matchId);
    Engine::Task<RequestResult<bool>> MoveToken(const std::string& matchId, int toPosition, bool playerGotSix);
    Engine::Task<RequestResult<bool>> SkipTurn(const std::string& matchId);
    Engine::Task<RequestResult<bool>> RollDice(const std::string& matchId);
};

} // namespace Game::Network::Rest::Services::Games::SnakeLadder
