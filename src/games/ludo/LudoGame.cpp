/*
 * Turns Ludo match requests into a path, an HTTP verb and, for a token move, a JSON body, then
 * leaves sending and reply handling to Send. The match id follows the base path and the action
 * name ends it; reading the match state has no action part and is the one GET here.
 */
#include "games/ludo/LudoGame.h"
#include "network/rest/ServiceHandler.h"
#include "engine/json/Json.h"

namespace Game::Network::Rest::Services::Games::Ludo {

// These four lines go to the app's info log, the end report's to the network log.

Engine::Task<RequestResult<Models::InfoResponse>> LudoGame::GetInfo(const std::string& matchId) {
    Logger::Log::Info("LudoGame:: GetInfo:: Get info request sent.");
    return Send<Models::InfoResponse>(BasePath() + Segment(matchId), HttpMethod::Get);
}

Engine::Task<RequestResult<bool>> LudoGame::MoveToken(const std::string& matchId, const std::string& tokenId,
                                                      const Models::MoveTokenPacket& moveToken) {
    // Serialised once, so the logged text and the posted body are the same string.
    const std::string body = Engine::Json::ToText(moveToken);
    Logger::Log::Info("LudoGame:: MoveToken:: Move token request sent. Data: ", body);
    return Send<bool>(BasePath() + Segment(matchId) + "/tokens/" + Segment(tokenId) + "/move",
                      HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>> LudoGame::RollDice(const std::string& matchId) {
    Logger::Log::Info("LudoGame:: RollDice:: Roll dice request sent.");
    // The bool result has no room for the number rolled; the socket's DiceRollPacket has the field
    // for it.
    return Send<bool>(BasePath() + Segment(matchId) + "/roll-dice", HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> LudoGame::SkipTurn(const std::string& matchId) {
    Logger::Log::Info("LudoGame:: SkipTurn:: Skip turn request sent.");
    return Send<bool>(BasePath() + Segment(matchId) + "/skip-turn", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::Games::Ludo
