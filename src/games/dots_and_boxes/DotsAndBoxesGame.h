#pragma once
#include "engine/core/Task.h"
#include "games/dots_and_boxes/DotsAndBoxesPackets.h"
#include "matches/GameRestClient.h"
#include "network/rest/Models.h"

#include <memory>
#include <string>

namespace Game::Network::Rest::Services::Games {

// The REST calls of Dots and Boxes: the match state, a drawn line and (from the base) the end report. Each
// call writes its network-info line, sends one authorised request and returns the handler's result
// unchanged; nothing is retried.
class DotsAndBoxesGame final : public GameRestClient {
public:
    using AddLinePacket = Socket::Games::DotsAndBoxes::Models::AddLinePacket;

    explicit DotsAndBoxesGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "DotsAndBoxesGame", "dot-and-box") {}

    Engine::Task<Rest::Models::RequestResult<Models::DotsAndBoxesInfoResponse>> GetInfo(const std::string& matchId);
    // The body is the packet's JSON; a packet for this call carries no user id.
    Engine::Task<Rest::Models::RequestResult<bool>> AddLine(const std::string& matchId, const AddLinePacket& data);
};

} // namespace Game::Network::Rest::Services::Games
