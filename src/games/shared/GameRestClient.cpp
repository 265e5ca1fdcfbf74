/*
 * Gives the game clients their shared logging and the end report, which is serialised and logged
 * before the handler is looked up.
 */
#include "games/shared/GameRestClient.h"
#include "engine/text/Url.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games {

void GameRestClient::Log(const std::string& operation, const std::string& message) const {
    if (Logger::LoggerManager::HasInstance())
        Logger::LoggerManager::Instance().LogNetworkInfo(_logName + ":: " + operation + ":: " + message);
}

Engine::Task<Rest::Models::RequestResult<bool>>
GameRestClient::HandleEnd(const std::string& matchId, const std::vector<PlayerResult>& playerResults) {
    Engine::Json::Value body = Engine::Json::Value::object();
    body["results"] = Engine::Json::ToJson(playerResults);
    auto text = Engine::Json::Dump(body);
    Log("HandleEnd", "End game request sent. Body: " + text);
    auto handler = Handler();
    // When the handler is gone, the caller gets a finished task with a default result instead of
    // an exception; the log line has been written by then.
    if (!handler) return Engine::Tasks::FromResult(Rest::Models::RequestResult<bool>{});
    // Encoding keeps the id a single segment: "a/b" becomes "a%2Fb" and adds no path level.
    return handler->SendRequestAsync<bool>("/api/v1/" + _pathWord + "/handle-end/" +
                                               Engine::Text::Url::EncodePathSegment(matchId),
                                           HttpMethod::Post, text);
}

} // namespace Game::Network::Rest::Services::Games
