#pragma once
#include "engine/json/Json.h"
#include "engine/json/Omit.h"
#include "games/dots_and_boxes/DotsAndBoxesBoard.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Games::DotsAndBoxes {
constexpr auto JsonEnumStrings(Direction) {
    return Engine::Json::EnumStrings<Direction>(
        {{Direction::Vertical, "VERTICAL"}, {Direction::Horizontal, "HORIZONTAL"}});
}
} // namespace Games::DotsAndBoxes

namespace Game::Network::Socket::Games::DotsAndBoxes::Models {

// One drawn line: the socket payload of "dot-and-box:add-line", the local emit of a bot match and, without
// a user id, the body of the add-line call. HasCompletedBox says the drawer closed a box and draws again.
struct AddLinePacket {
    Engine::Json::Omit<std::string> UserId;
    int32_t PosX = 0;
    int32_t PosY = 0;
    ::Games::DotsAndBoxes::Direction Direction = ::Games::DotsAndBoxes::Direction::Vertical;
    bool HasCompletedBox = false;

    AddLinePacket() = default;
    AddLinePacket(int32_t x, int32_t y, ::Games::DotsAndBoxes::Direction direction, bool hasCompletedBox)
        : PosX(x), PosY(y), Direction(direction), HasCompletedBox(hasCompletedBox) {}
    AddLinePacket(std::string userId, int32_t x, int32_t y, ::Games::DotsAndBoxes::Direction direction,
                  bool hasCompletedBox)
        : UserId(std::move(userId)), PosX(x), PosY(y), Direction(direction), HasCompletedBox(hasCompletedBox) {}

    // The compact JSON: the REST body and the text of the log lines.
    std::string ToString() const;
    // The drawer is the saved "user_id".
    bool IsMe() const;
    ::Games::DotsAndBoxes::LineKey Key() const { return {Direction, PosX, PosY}; }

    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &AddLinePacket::UserId),
                       Engine::Json::Field("posX", &AddLinePacket::PosX),
                       Engine::Json::Field("posY", &AddLinePacket::PosY),
                       Engine::Json::Field("direction", &AddLinePacket::Direction),
                       Engine::Json::Field("hasCompletedBox", &AddLinePacket::HasCompletedBox))
};

} // namespace Game::Network::Socket::Games::DotsAndBoxes::Models

namespace Game::Network::Rest::Services::Games::Models {

// The match state at match start: the players' scores and who is on turn. The drawn lines are not in it.
struct DotsAndBoxesInfoResponse {
    struct UserHistory {
        std::string UserId;
        int32_t Score = 0;
        bool IsMe() const;
        ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &UserHistory::UserId),
                           Engine::Json::Field("score", &UserHistory::Score))
    };
    // Carries nothing; kept for the shape of the response.
    struct LineHistory {};

    std::vector<UserHistory> Players;
    std::string TurnUserId;

    // The one entry of the local player; null when there is none. Throws std::runtime_error when two
    // entries are the local player's.
    const UserHistory* MyUser() const;
    // The first entry that is not the local player's; null when there is none.
    const UserHistory* OpponentUser() const;
    std::string ToString() const;

    ENGINE_JSON_FIELDS(Engine::Json::Field("players", &DotsAndBoxesInfoResponse::Players),
                       Engine::Json::Field("turnUserId", &DotsAndBoxesInfoResponse::TurnUserId))
};

} // namespace Game::Network::Rest::Services::Games::Models
