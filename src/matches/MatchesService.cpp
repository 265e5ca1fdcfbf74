#include "matches/MatchesService.h"
#include "engine/text/Url.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Matches::Repository {

namespace {
void NetworkInfo(const std::string& line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
}
} // namespace

Engine::Task<RequestResult<bool>> MatchesRepository::LeaveGame(const std::string& matchId) {
    NetworkInfo("MatchesRepository:: LeaveGame:: Leave game request sent!");
    auto handler = _serviceHandler.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<bool>{});
    return handler->SendRequestAsync<bool>(
        "/api/v1/matches/" + Engine::Text::Url::EncodePathSegment(matchId) + "/leave", HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> MatchesRepository::SendMessage(const std::string& matchId,
                                                                 const std::string& message) {
    Engine::Json::Value json = Engine::Json::Value::object();
    json["content"] = message;
    auto body = Engine::Json::Dump(json);
    NetworkInfo("MatchesRepository:: SendMessage:: Chat message sent!. Body: " + body);
    auto handler = _serviceHandler.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<bool>{});
    return handler->SendRequestAsync<bool>(
        "/api/v1/matches/" + Engine::Text::Url::EncodePathSegment(matchId) + "/chat/messages",
        HttpMethod::Post, body);
}

} // namespace Game::Network::Rest::Services::Matches::Repository
