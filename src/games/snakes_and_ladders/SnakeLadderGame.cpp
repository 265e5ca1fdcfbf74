/*
 * Turns the match actions into requests under the game's base path and the match id: a GET for the
 * info and a POST for each action. Only a move carries a body; for the others the path says
 * everything.
 */
#include "games/snakes_and_ladders/SnakeLadderGame.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games::SnakeLadder {

Engine::Task<RequestResult<Models::InfoResponse>> SnakeLadderGame::GetInfo(const std::string& matchId) {
    Log("GetInfo", "Get info request sent!");
    return Send<Models::InfoResponse>(BasePath() + Segment(matchId), HttpMethod::Get);
}

Engine::Task<RequestResult<bool>> SnakeLadderGame::MoveToken(const std::string& matchId, int toPosition,
                                                             bool playerGotSix) {
    // The body takes the six first and the square second, the reverse of the parameters.
    const std::string body = Engine::Json::ToText(Models::MoveTokenBody{playerGotSix, toPosition});
    Log("MoveToken", "Token move request sent! Body: ", body);
    return Send<bool>(BasePath() + Segment(matchId) + "/tokens/move", HttpMethod::Post, body);
}

Engine::Task<RequestResult<bool>> SnakeLadderGame::SkipTurn(const std::string& matchId) {
    Log("SkipTurn", "Turn skip request sent!");
    return Send<bool>(BasePath() + Segment(matchId) + "/skip-turn", HttpMethod::Post);
}

// The result holds no dice number; the number rolled comes in a RollDicePacket.
Engine::Task<RequestResult<bool>> SnakeLadderGame::RollDice(const std::string& matchId) {
    Log("RollDice", "Dice roll request sent!");
    return Send<bool>(BasePath() + Segment(matchId) + "/roll-dice", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::Games::SnakeLadder
