#include "games/esmfamil/EsmfamilGame.h"
#include "engine/text/Url.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games::Esmfamil {

namespace {

const std::string BASE = "/api/v1/esm-famil/";

std::string Segment(const std::string& id) {
    return Engine::Text::Url::EncodePathSegment(id);
}

struct GetAnswersBody {
    bool IsFinisher = false;
    ENGINE_JSON_FIELDS(Engine::Json::Field("isFinisher", &GetAnswersBody::IsFinisher))
};

struct SendAnswersBody {
    std::vector<Models::AnswerPacket> Answers;
    ENGINE_JSON_FIELDS(Engine::Json::Field("answers", &SendAnswersBody::Answers))
};

} // namespace

Engine::Task<RequestResult<bool>> EsmfamilGame::Post(std::string path, std::optional<std::string> body) const {
    auto handler = Handler();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<bool>{});
    return handler->SendRequestAsync<bool>(BASE + path, HttpMethod::Post, std::move(body));
}

Engine::Task<RequestResult<bool>> EsmfamilGame::StartRound(const std::string& matchId) {
    Log("StartRound", "Start round request sent.");
    return Post(Segment(matchId) + "/start-round");
}

Engine::Task<RequestResult<bool>> EsmfamilGame::GetAnswers(const std::string& matchId, bool isFinisher) {
    Log("GetAnswers", "Get answers request sent.");
    return Post(Segment(matchId) + "/answers/get-from-clients", Engine::Json::ToText(GetAnswersBody{isFinisher}));
}

Engine::Task<RequestResult<bool>> EsmfamilGame::SendAnswers(const std::string& matchId,
                                                            const std::vector<Models::AnswerPacket>& answers) {
    auto body = Engine::Json::ToText(SendAnswersBody{answers});
    Log("SendAnswers", "Answers sent. Body: " + body);
    return Post(Segment(matchId) + "/answers", std::move(body));
}

Engine::Task<RequestResult<bool>> EsmfamilGame::StartVoting(const std::string& matchId) {
    Log("StartVoting", "Start voting request sent.");
    return Post(Segment(matchId) + "/start-voting");
}

Engine::Task<RequestResult<bool>> EsmfamilGame::AcceptAnswer(const std::string& answerId) {
    Log("AcceptAnswer", "Accept answer request sent.");
    return Post("accept-answer/" + Segment(answerId));
}

Engine::Task<RequestResult<bool>> EsmfamilGame::RejectAnswer(const std::string& answerId) {
    Log("RejectAnswer", "Reject answer request sent.");
    return Post("reject-answer/" + Segment(answerId));
}

Engine::Task<RequestResult<bool>> EsmfamilGame::EndRound(const std::string& matchId) {
    Log("EndRound", "End round request sent.");
    return Post(Segment(matchId) + "/end-round");
}

} // namespace Game::Network::Rest::Services::Games::Esmfamil
