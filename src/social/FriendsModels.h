/*
 * Maps the friends area's JSON records to C++ types. A record holds two users and a status, and
 * each user can be compared with the saved user id, which is how GetFriendUser finds the other
 * party.
 */
#pragma once
#include "account/Models.h"
#include "engine/json/Model.h"

#include <cstdint>
#include <string>

namespace Game::Network::Rest::Services::Friends::Enums {
enum class RequestStatus { Pending = 0, Accepted = 1 };
constexpr auto JsonEnumStrings(RequestStatus) {
    return Engine::Json::EnumStrings<RequestStatus>(
        {{RequestStatus::Pending, "PENDING"}, {RequestStatus::Accepted, "ACCEPTED"}});
}
} // namespace Game::Network::Rest::Services::Friends::Enums

namespace Game::Network::Rest::Services::Friends::Models {

// Defined next to the service, so this header does not need the save manager.
bool IsSavedUserId(const std::string& id);

// A friendship, or a friend request, between two players; the server uses one record for both.
struct FriendRequestPacket {
    struct User {
        std::string Id;
        std::string Username;
        int64_t XP = 0;
        bool IsVip = false;
        UserProfile::Models::ProfileDetailsPacket Profile;

        // The saved id is read anew on each call, so the answer follows a change of account.
        bool IsMe() const { return IsSavedUserId(Id); }

        ENGINE_JSON_FIELDS(Engine::Json::Field("id", &User::Id),
                           Engine::Json::Field("username", &User::Username),
                           Engine::Json::Field("xp", &User::XP), Engine::Json::Field("isVip", &User::IsVip),
                           Engine::Json::Field("userProfile", &User::Profile))
    };

    std::string Id;
    Enums::RequestStatus Status = Enums::RequestStatus::Pending;
    // With saved id 7 and a Requester whose Id is 7, GetFriendUser returns Requestee. If neither
    // party matches, for instance because no id is saved, it returns Requester.
    User Requester;
    User Requestee;

    // The party that is not the player.
    const User& GetFriendUser() const { return Requester.IsMe() ? Requestee : Requester; }

    // The quoted keys are the names used in the JSON; a member can be renamed freely as long as
    // its key stays.
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &FriendRequestPacket::Id),
                       Engine::Json::Field("status", &FriendRequestPacket::Status),
                       Engine::Json::Field("requester", &FriendRequestPacket::Requester),
                       Engine::Json::Field("requestee", &FriendRequestPacket::Requestee))
};

} // namespace Game::Network::Rest::Services::Friends::Models
