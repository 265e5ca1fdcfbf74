/*
 * Builds the path and body of each request and hands them to the base client's Send. Calls about a
 * match put the match id first and the action after it, while the two votes put the action first
 * and the answer id last. Only GetAnswers and SendAnswers carry a body, made from the two structs
 * below, and the order in which a round needs the calls is left to the caller.
 */
#include "games/esmfamil/EsmfamilGame.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games::Esmfamil {

namespace {

// Serialises to a single flag, such as {"isFinisher":true}.
struct GetAnswersBody {
    bool IsFinisher = false;
    ENGINE_JSON_FIELDS(Engine::Json::Field("isFinisher", &GetAnswersBody::IsFinisher))
};

// Wraps the list in an object, as in {"answers":[{"subjectId":"7","value":"x"}]}; an empty list is
// still posted.
struct SendAnswersBody {
    std::vector<Models::AnswerPacket> Answers;
    ENGINE_JSON_FIELDS(Engine::Json::Field("answers", &SendAnswersBody::Answers))
};

} // namespace

Engine::Task<RequestResult<bool>> EsmfamilGame::StartRound(const std::string& matchId) {
    Log("StartRound", "Start round request sent.");
    return Send<bool>(BasePath() + Segment(matchId) + "/start-round", HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> EsmfamilGame::GetAnswers(const std::string& matchId, bool isFinisher) {
    Log("GetAnswers", "Get answers request sent.");
    return Send<bool>(BasePath() + Segment(matchId) + "/answers/get-from-clients", HttpMethod::Post,
                      Engine::Json::ToText(GetAnswersBody{isFinisher}));
}

Engine::Task<RequestResult<bool>> EsmfamilGame::SendAnswers(const std::string& matchId,
                                                            const std::vector<Models::AnswerPacket>& answers) {
    // The body is made first because the log line quotes it, and it is moved into Send last;
    // logging after the move would read an emptied string.
    auto body = Engine::Json::ToText(SendAnswersBody{answers});
    Log("SendAnswers", "Answers sent. Body: " + body);
    return Send<bool>(BasePath() + Segment(matchId) + "/answers", HttpMethod::Post, std::move(body));
}

Engine::Task<RequestResult<bool>> EsmfamilGame::StartVoting(const std::string& matchId) {
    Log("StartVoting", "Start voting request sent.");
    return Send<bool>(BasePath() + Segment(matchId) + "/start-voting", HttpMethod::Post);
}

// The answer id alone names the target, so no match id is passed.
Engine::Task<RequestResult<bool>> EsmfamilGame::AcceptAnswer(const std::string& answerId) {
    Log("AcceptAnswer", "Accept answer request sent.");
    return Send<bool>(BasePath() + "accept-answer/" + Segment(answerId), HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> EsmfamilGame::RejectAnswer(const std::string& answerId) {
    Log("RejectAnswer", "Reject answer request sent.");
    return Send<bool>(BasePath() + "reject-answer/" + Segment(answerId), HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> EsmfamilGame::EndRound(const std::string& matchId) {
    Log("EndRound", "End round request sent.");
    return Send<bool>(BasePath() + Segment(matchId) + "/end-round", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::Games::Esmfamil
