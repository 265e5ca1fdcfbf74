/*
 * Defines the packets of match and in-game chat events, each with the table that maps its members
 * to JSON keys. SocketHandler's channels read most of them from server events and pass them to
 * subscribers by const reference; MatchInfoPacket is the one carried in chat invitations. The
 * packets hold plain values with no link back to the connection. Those that concern one player can
 * tell whether that player is the local one, either through the saved user id or through an id the
 * caller supplies.
 */
#pragma once
#include "account/Models.h"
#include "engine/json/Model.h"
#include "matches/GamesModels.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Network::Socket::Match::Enums {
enum class MatchStatus { Pending = 0, InProgress = 1, Finished = 2 };
// The unnamed parameter only selects this overload by its type; its value is never read. In JSON a
// status is text, so InProgress is "IN_PROGRESS" and not 1, and a new status needs its own row
// here.
constexpr auto JsonEnumStrings(MatchStatus) {
    return Engine::Json::EnumStrings<MatchStatus>({{MatchStatus::Pending, "PENDING"},
                                                   {MatchStatus::InProgress, "IN_PROGRESS"},
                                                   {MatchStatus::Finished, "FINISHED"}});
}
} // namespace Game::Network::Socket::Match::Enums

namespace Game::Network::Socket::Match::Models {

using Rest::Services::Authentication::Models::PlayerSchema;
using Rest::Services::Games::Models::GamesResponse;
using Rest::Services::UserProfile::Models::UserProfilePacket;

// Defined in SocketHandler.cpp, which keeps the save storage out of this header.
bool IsSavedUserId(const std::string& id);

struct UserLeavePacket {
    std::string UserId;
    // Looks the saved id up at each call, so the answer follows a change of account even for a
    // packet read earlier.
    bool IsMe() const { return IsSavedUserId(UserId); }
    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &UserLeavePacket::UserId))
};

struct MatchStartPacket {
    std::string Id;
    GamesResponse Game;
    Enums::MatchStatus Status = Enums::MatchStatus::Pending;
    // Full profile packets, whereas MatchInfoPacket lists its users as PlayerSchema; the two lists
    // are not interchangeable.
    std::vector<UserProfilePacket> Users;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &MatchStartPacket::Id),
                       Engine::Json::Field("game", &MatchStartPacket::Game),
                       Engine::Json::Field("status", &MatchStartPacket::Status),
                       Engine::Json::Field("users", &MatchStartPacket::Users))
};

struct MatchEndPacket {
    struct PlayerResult {
        // The key here is "id", while the leave and turn packets use "userId" for the same kind of
        // value.
        std::string UserId;
        int32_t Score = 0;
        // A result that has not been filled in counts as a loss with no score, XP or coins, so it
        // can't pass for a win.
        Rest::Services::Games::ResultType ResultType = Rest::Services::Games::ResultType::Lose;
        int32_t XP = 0;
        int32_t Coins = 0;
        bool IsMe() const { return IsSavedUserId(UserId); }
        ENGINE_JSON_FIELDS(Engine::Json::Field("id", &PlayerResult::UserId),
                           Engine::Json::Field("score", &PlayerResult::Score),
                           Engine::Json::Field("result", &PlayerResult::ResultType),
                           Engine::Json::Field("xp", &PlayerResult::XP),
                           Engine::Json::Field("coins", &PlayerResult::Coins))
    };
    std::vector<PlayerResult> Players;
    ENGINE_JSON_FIELDS(Engine::Json::Field("players", &MatchEndPacket::Players))
};

struct UserTurnPacket {
    std::string UserId;
    // Compares with the id passed in, not the saved one, so the same test works for any player of
    // the match.
    bool IsMyTurn(const std::string& id) const { return UserId == id; }
    ENGINE_JSON_FIELDS(Engine::Json::Field("userId", &UserTurnPacket::UserId))
};

struct InGameChatMessagePacket {
    std::string Content;
    PlayerSchema User;
    ENGINE_JSON_FIELDS(Engine::Json::Field("content", &InGameChatMessagePacket::Content),
                       Engine::Json::Field("user", &InGameChatMessagePacket::User))
};

struct DeleteMessageResponse {
    std::string MessageId;
    ENGINE_JSON_FIELDS(Engine::Json::Field("messageId", &DeleteMessageResponse::MessageId))
};

// A match as carried inside chat invitations.
struct MatchInfoPacket {
    std::string Id;
    std::vector<PlayerSchema> Users;
    GamesResponse Game;
    Enums::MatchStatus Status = Enums::MatchStatus::Pending;
    // Empty when no player is on turn; check it before reading the player.
    std::optional<PlayerSchema> TurnUser;
    int32_t PlayersRequiredToStart = 0;
    bool IsFriendly = false;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &MatchInfoPacket::Id),
                       Engine::Json::Field("users", &MatchInfoPacket::Users),
                       Engine::Json::Field("game", &MatchInfoPacket::Game),
                       Engine::Json::Field("status", &MatchInfoPacket::Status),
                       Engine::Json::Field("turnUser", &MatchInfoPacket::TurnUser),
                       Engine::Json::Field("playersRequiredToStart",
                                           &MatchInfoPacket::PlayersRequiredToStart),
                       Engine::Json::Field("isFriendly", &MatchInfoPacket::IsFriendly))
};

} // namespace Game::Network::Socket::Match::Models
