#include "games/dots_and_boxes/DotsAndBoxesGame.h"
#include "engine/text/Url.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Games {

namespace {
std::string MatchPath(const std::string& matchId) {
    return "/api/v1/dot-and-box/" + Engine::Text::Url::EncodePathSegment(matchId);
}
} // namespace

Engine::Task<Rest::Models::RequestResult<Models::DotsAndBoxesInfoResponse>>
DotsAndBoxesGame::GetInfo(const std::string& matchId) {
    Log("GetInfo", "Get match info request sent.");
    auto handler = Handler();
    if (!handler) return Engine::Tasks::FromResult(Rest::Models::RequestResult<Models::DotsAndBoxesInfoResponse>{});
    return handler->SendRequestAsync<Models::DotsAndBoxesInfoResponse>(MatchPath(matchId), HttpMethod::Get);
}

Engine::Task<Rest::Models::RequestResult<bool>> DotsAndBoxesGame::AddLine(const std::string& matchId,
                                                                        const AddLinePacket& data) {
    const std::string body = data.ToString();
    Log("AddLine", "Add line request sent. Body: " + body);
    auto handler = Handler();
    if (!handler) return Engine::Tasks::FromResult(Rest::Models::RequestResult<bool>{});
    return handler->SendRequestAsync<bool>(MatchPath(matchId) + "/lines", HttpMethod::Post, body);
}

} // namespace Game::Network::Rest::Services::Games
