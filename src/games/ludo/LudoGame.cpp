#include "games/ludo/LudoGame.h"
#include "engine/text/Url.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games::Ludo {

namespace {

const std::string BASE = "/api/v1/ludo/";

std::string Segment(const std::string& id) {
    return Engine::Text::Url::EncodePathSegment(id);
}

void LogInfo(const std::string& line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogInfo(line);
}

void LogNetworkInfo(const std::string& line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
}

// The body of the end report: {"results": [rows]}.
struct HandleEndBody {
    std::vector<PlayerResult> Results;
    ENGINE_JSON_FIELDS(Engine::Json::Field("results", &HandleEndBody::Results))
};

template <class T>
Engine::Task<RequestResult<T>> Send(const std::weak_ptr<ServiceHandler>& weak, std::string url,
                                    HttpMethod method, std::optional<std::string> body = std::nullopt) {
    auto handler = weak.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<T>{});
    return handler->SendRequestAsync<T>(std::move(url), method, std::move(body));
}

} // namespace

Engine::Task<RequestResult<Models::InfoResponse>> LudoGame::GetInfo(const std::string& matchId) {
    LogInfo("LudoGame:: GetInfo:: Get info request sent.");
    return Send<Models::InfoResponse>(_handler, BASE + Segment(matchId), HttpMethod::Get);
}

Engine::Task<RequestResult<bool>> LudoGame::MoveToken(const std::string& matchId, const std::string& tokenId,
                                                      const Models::MoveTokenPacket& moveToken) {
    const std::string body = Engine::Json::ToText(moveToken);
    LogInfo("LudoGame:: MoveToken:: Move token request sent. Data: " + body);
    return Send<bool>(_handler, BASE + Segment(matchId) + "/tokens/" + Segment(tokenId) + "/move",
                      HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>> LudoGame::RollDice(const std::string& matchId) {
    LogInfo("LudoGame:: RollDice:: Roll dice request sent.");
    return Send<bool>(_handler, BASE + Segment(matchId) + "/roll-dice", HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> LudoGame::SkipTurn(const std::string& matchId) {
    LogInfo("LudoGame:: SkipTurn:: Skip turn request sent.");
    return Send<bool>(_handler, BASE + Segment(matchId) + "/skip-turn", HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> LudoGame::HandleEnd(const std::string& matchId,
                                                      const std::vector<PlayerResult>& playerResults) {
    const std::string body = Engine::Json::ToText(HandleEndBody{playerResults});
    LogNetworkInfo("LudoGame:: HandleEnd:: End game request sent. Body: " + body);
    return Send<bool>(_handler, BASE + "handle-end/" + Segment(matchId), HttpMethod::Post, body);
}

} // namespace Game::Network::Rest::Services::Games::Ludo
