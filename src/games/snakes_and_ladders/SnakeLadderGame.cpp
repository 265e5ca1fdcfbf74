#include "games/snakes_and_ladders/SnakeLadderGame.h"
#include "engine/text/Url.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games::SnakeLadder {

namespace {

std::string Base(const std::string& matchId) {
    return "/api/v1/snake-ladder/" + Engine::Text::Url::EncodePathSegment(matchId);
}

template <class T>
Engine::Task<RequestResult<T>> Send(const std::shared_ptr<ServiceHandler>& handler, std::string url,
                                    HttpMethod method, std::optional<std::string> body = std::nullopt) {
    if (!handler) return Engine::Tasks::FromResult(RequestResult<T>{});
    return handler->SendRequestAsync<T>(std::move(url), method, std::move(body));
}

} // namespace

Engine::Task<RequestResult<Models::InfoResponse>> SnakeLadderGame::GetInfo(const std::string& matchId) {
    Log("GetInfo", "Get info request sent!");
    return Send<Models::InfoResponse>(Handler(), Base(matchId), HttpMethod::Get);
}

Engine::Task<RequestResult<bool>> SnakeLadderGame::MoveToken(const std::string& matchId, int toPosition,
                                                             bool playerGotSix) {
    const std::string body = Engine::Json::ToText(Models::MoveTokenBody{playerGotSix, toPosition});
    Log("MoveToken", "Token move request sent! Body: " + body);
    return Send<bool>(Handler(), Base(matchId) + "/tokens/move", HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>> SnakeLadderGame::SkipTurn(const std::string& matchId) {
    Log("SkipTurn", "Turn skip request sent!");
    return Send<bool>(Handler(), Base(matchId) + "/skip-turn", HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> SnakeLadderGame::RollDice(const std::string& matchId) {
    Log("RollDice", "Dice roll request sent!");
    return Send<bool>(Handler(), Base(matchId) + "/roll-dice", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::Games::SnakeLadder
