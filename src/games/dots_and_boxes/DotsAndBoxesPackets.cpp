/*
 * Turns the packets into JSON text and tells the local player from the opponent by comparing user
 * ids with the saved one.
 */
#include "games/dots_and_boxes/DotsAndBoxesPackets.h"
#include "network/socket/MatchModels.h"

#include <stdexcept>

namespace Game::Network::Socket::Games::DotsAndBoxes::Models {

std::string AddLinePacket::ToString() const {
    return Engine::Json::ToText(*this);
}

bool AddLinePacket::IsMe() const {
    // A packet without a user id is nobody's, so it is not the local player's either.
    return UserId.has_value() && Match::Models::IsSavedUserId(*UserId);
}

} // namespace Game::Network::Socket::Games::DotsAndBoxes::Models

namespace Game::Network::Rest::Services::Games::Models {

bool DotsAndBoxesInfoResponse::UserHistory::IsMe() const {
    return Socket::Match::Models::IsSavedUserId(UserId);
}

const DotsAndBoxesInfoResponse::UserHistory* DotsAndBoxesInfoResponse::MyUser() const {
    const UserHistory* mine = nullptr;
    for (const auto& p : Players) {
        if (!p.IsMe()) continue;
        // The search goes on after the first match so that a second one is noticed.
        if (mine) throw std::runtime_error("DotsAndBoxesInfoResponse:: MyUser:: the local player is listed twice");
        // Points into Players, so it is valid only while that list is unchanged.
        mine = &p;
    }
    return mine;
}

const DotsAndBoxesInfoResponse::UserHistory* DotsAndBoxesInfoResponse::OpponentUser() const {
    for (const auto& p : Players)
        if (!p.IsMe()) return &p;
    return nullptr;
}

std::string DotsAndBoxesInfoResponse::ToString() const {
    return Engine::Json::ToText(*this);
}

} // namespace Game::Network::Rest::Services::Games::Models
