#pragma once
#include "engine/core/Task.h"
#include "games/esmfamil/EsmfamilModels.h"
#include "matches/GameRestClient.h"
#include "network/rest/Models.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Games::Esmfamil {

using Rest::Models::RequestResult;

// Esm-Famil's REST calls, with which the clients drive a round: start it, have the answers collected, post
// the own answers, start the voting, vote on an answer, end the round, and report the match result. Each
// call writes its network-info line, sends one authorised POST and returns the handler's result unchanged;
// nothing is retried. Ids go into the paths percent-encoded as one segment each.
class EsmfamilGame final : public GameRestClient {
public:
    explicit EsmfamilGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "EsmfamilGame", "esm-famil") {}

    Engine::Task<RequestResult<bool>> StartRound(const std::string& matchId);
    Engine::Task<RequestResult<bool>> GetAnswers(const std::string& matchId, bool isFinisher);
    Engine::Task<RequestResult<bool>> SendAnswers(const std::string& matchId,
                                                  const std::vector<Models::AnswerPacket>& answers);
    Engine::Task<RequestResult<bool>> StartVoting(const std::string& matchId);
    Engine::Task<RequestResult<bool>> AcceptAnswer(const std::string& answerId);
    Engine::Task<RequestResult<bool>> RejectAnswer(const std::string& answerId);
    Engine::Task<RequestResult<bool>> EndRound(const std::string& matchId);
};

} // namespace Game::Network::Rest::Services::Games::Esmfamil
