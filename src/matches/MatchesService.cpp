/*
 * Sends the two POST requests about an existing match, leaving it and posting a chat line, with
 * the match id as a part of the path.
 */
#include "matches/MatchesService.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"

namespace Game::Network::Rest::Services::Matches::Repository {

Engine::Task<RequestResult<bool>> MatchesRepository::LeaveGame(const std::string& matchId) {
    Log("LeaveGame", "Leave game request sent!");
    return Send<bool>("/api/v1/matches/" + Segment(matchId) + "/leave", HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> MatchesRepository::SendMessage(const std::string& matchId,
                                                                 const std::string& message) {
    // Built as a JSON value, not by joining strings, so that quotes and line breaks in the message
    // are escaped and the body stays valid.
    Engine::Json::Value json = Engine::Json::Value::object();
    json["content"] = message;
    auto body = Engine::Json::Dump(json);
    Log("SendMessage", "Chat message sent!. Body: ", body);
    return Send<bool>("/api/v1/matches/" + Segment(matchId) + "/chat/messages", HttpMethod::Post, body);
}

} // namespace Game::Network::Rest::Services::Matches::Repository
