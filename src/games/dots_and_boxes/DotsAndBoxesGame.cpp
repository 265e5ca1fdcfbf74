/*
 * Sends the match-state and add-line requests, both addressed by the match id under the base path,
 * and leaves path building, logging and sending to inherited helpers.
 */
#include "games/dots_and_boxes/DotsAndBoxesGame.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games {

Engine::Task<Rest::Models::RequestResult<Models::DotsAndBoxesInfoResponse>>
DotsAndBoxesGame::GetInfo(const std::string& matchId) {
    Log("GetInfo", "Get match info request sent.");
    return Send<Models::DotsAndBoxesInfoResponse>(BasePath() + Segment(matchId), HttpMethod::Get);
}

Engine::Task<Rest::Models::RequestResult<bool>> DotsAndBoxesGame::AddLine(const std::string& matchId,
                                                                        const AddLinePacket& data) {
    // Built once, so the logged text is the very body that is sent.
    const std::string body = data.ToString();
    Log("AddLine", "Add line request sent. Body: ", body);
    return Send<bool>(BasePath() + Segment(matchId) + "/lines", HttpMethod::Post, body);
}

} // namespace Game::Network::Rest::Services::Games
