/*
 * Wraps the players' result rows in a JSON object and posts it to the game's handle-end path.
 */
#include "matches/GameRestClient.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"

namespace Game::Network::Rest::Services::Games {

Engine::Task<Rest::Models::RequestResult<bool>>
GameRestClient::HandleEnd(const std::string& matchId, const std::vector<PlayerResult>& playerResults) {
    Engine::Json::Value body = Engine::Json::Value::object();
    body["results"] = Engine::Json::ToJson(playerResults);
    // Serialized once, so the logged body and the posted body are the same text.
    auto text = Engine::Json::Dump(body);
    Log("HandleEnd", "End game request sent. Body: ", text);
    return Send<bool>(BasePath() + "handle-end/" + Segment(matchId), HttpMethod::Post, text);
}

} // namespace Game::Network::Rest::Services::Games
