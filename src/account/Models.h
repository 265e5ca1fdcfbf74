#pragma once
#include "engine/json/Model.h"
#include "engine/json/Omit.h"
#include "engine/text/DateTime.h"
#include "engine/text/TimeSpan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Game::Network::Rest::Services::Assets::Models {

// One server-side asset: its server id and the key of the matching item of the local catalogue.
struct AssetPacket {
    struct AssetType {
        int32_t Id = 0;
        std::string Name;
        ENGINE_JSON_FIELDS(Engine::Json::Field("id", &AssetType::Id),
                           Engine::Json::Field("name", &AssetType::Name))
    };
    std::string Id;
    std::string ClientKey;
    AssetType Type;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &AssetPacket::Id),
                       Engine::Json::Field("clientKey", &AssetPacket::ClientKey),
                       Engine::Json::Field("type", &AssetPacket::Type))
};

} // namespace Game::Network::Rest::Services::Assets::Models

namespace Game::Network::Rest::Services::UserProfile::Models {

// The editable part of a profile.
struct ProfileDetailsPacket {
    std::string Id;
    Assets::Models::AssetPacket Avatar;
    Assets::Models::AssetPacket AvatarCover;
    std::optional<std::string> Bio;
    std::string CreatedAt;
    std::optional<std::string> PreviousUsername;

    bool IsChangeNameFree() const { return !PreviousUsername || PreviousUsername->empty(); }
    // The creation time on the phone's local clock (a text without a zone is UTC); throws with the raw
    // text when it does not parse.
    Engine::Text::DateTime GetCreatedAt() const;

    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &ProfileDetailsPacket::Id),
                       Engine::Json::Field("avatar", &ProfileDetailsPacket::Avatar),
                       Engine::Json::Field("avatarCover", &ProfileDetailsPacket::AvatarCover),
                       Engine::Json::Field("bio", &ProfileDetailsPacket::Bio),
                       Engine::Json::Field("createdAt", &ProfileDetailsPacket::CreatedAt),
                       Engine::Json::Field("previousUsername", &ProfileDetailsPacket::PreviousUsername))
};

// The public profile of a player.
struct UserProfilePacket {
    std::string Id;
    std::string Username;
    ProfileDetailsPacket Details;
    bool IsVIP = false;
    int64_t XP = 0;

    bool IsMe() const;
    // The name, with the VIP badge after it for VIP players. The name is the player's own text: draw it as
    // plain text and only the badge as markup.
    std::string GetUserName() const { return IsVIP ? Username + "<sprite index=1>" : Username; }
    // The local time now minus the local creation time; throws as GetCreatedAt does.
    Engine::Text::TimeSpan TimePassedSinceAccountCreation() const;

    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &UserProfilePacket::Id),
                       Engine::Json::Field("username", &UserProfilePacket::Username),
                       Engine::Json::Field("userProfile", &UserProfilePacket::Details),
                       Engine::Json::Field("isVip", &UserProfilePacket::IsVIP),
                       Engine::Json::Field("xp", &UserProfilePacket::XP))
};

// The body of the user-name change.
struct UpdateUsernameParams {
    std::string Username;
    ENGINE_JSON_FIELDS(Engine::Json::Field("username", &UpdateUsernameParams::Username))
};

// The answer of the id lookup by user name.
struct UserChatIdResponse {
    std::string Id;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &UserChatIdResponse::Id))
};

} // namespace Game::Network::Rest::Services::UserProfile::Models

namespace Game::Network::Rest::Services::Authentication::Enums {
enum class GenderType { Male = 0, Female = 1 };
// An unknown gender reads as Male, with a warning.
constexpr auto JsonEnumStrings(GenderType) {
    return Engine::Json::EnumStrings<GenderType>({{GenderType::Male, "M"}, {GenderType::Female, "F"}},
                                                 GenderType::Male);
}
} // namespace Game::Network::Rest::Services::Authentication::Enums

namespace Game::Network::Rest::Services::Authentication::Models {

// A player's account record.
struct PlayerSchema {
    struct RoleModel {
        std::string Id;
        std::string Name;
        ENGINE_JSON_FIELDS(Engine::Json::Field("id", &RoleModel::Id),
                           Engine::Json::Field("name", &RoleModel::Name))
    };
    std::string Id;
    std::optional<std::string> Email;
    std::optional<std::string> PhoneNumber;
    std::string Username;
    Enums::GenderType Gender = Enums::GenderType::Male;
    int32_t Coin = 0;
    int64_t XP = 0;
    RoleModel Role;
    UserProfile::Models::ProfileDetailsPacket Details;
    std::string CreatedAt;

    bool IsMe() const;

    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &PlayerSchema::Id),
                       Engine::Json::Field("email", &PlayerSchema::Email),
                       Engine::Json::Field("phoneNumber", &PlayerSchema::PhoneNumber),
                       Engine::Json::Field("username", &PlayerSchema::Username),
                       Engine::Json::Field("gender", &PlayerSchema::Gender),
                       Engine::Json::Field("coins", &PlayerSchema::Coin),
                       Engine::Json::Field("xp", &PlayerSchema::XP),
                       Engine::Json::Field("role", &PlayerSchema::Role),
                       Engine::Json::Field("userProfile", &PlayerSchema::Details),
                       Engine::Json::Field("createdAt", &PlayerSchema::CreatedAt))
};

// The body of the profile update. Members that are not set are left out of the JSON, so a body changes only
// what it names.
struct UpdateProfileParams {
    Engine::Json::Omit<std::string> AvatarId;
    Engine::Json::Omit<std::string> AvatarCoverId;
    Engine::Json::Omit<std::string> Bio;
    ENGINE_JSON_FIELDS(Engine::Json::Field("avatarId", &UpdateProfileParams::AvatarId),
                       Engine::Json::Field("avatarCoverId", &UpdateProfileParams::AvatarCoverId),
                       Engine::Json::Field("bio", &UpdateProfileParams::Bio))
};

// The token pair with the access token's expiry (Unix epoch milliseconds, UTC).
struct RefreshTokenPacket {
    std::string AccessToken;
    std::string RefreshToken;
    int64_t TokenExpiresMs = 0;
    // Milliseconds from now until 15 s before the access token expires; 0 for an expiry out of range.
    int64_t GetExpireTimeLeft() const;
    // "tokenExpires" is an instant between the Unix epoch and the end of year 9999.
    bool HasValidExpiry() const;
    ENGINE_JSON_FIELDS(Engine::Json::Field("token", &RefreshTokenPacket::AccessToken),
                       Engine::Json::Field("refreshToken", &RefreshTokenPacket::RefreshToken),
                       Engine::Json::Field("tokenExpires", &RefreshTokenPacket::TokenExpiresMs))
};

struct OTPVerifyResponse : RefreshTokenPacket {};

struct RegisterEmailRequestParams {
    std::string Email;
    ENGINE_JSON_FIELDS(Engine::Json::Field("email", &RegisterEmailRequestParams::Email))
};
struct RegisterEmailVerifyParams {
    std::string Email;
    std::string OTP;
    ENGINE_JSON_FIELDS(Engine::Json::Field("email", &RegisterEmailVerifyParams::Email),
                       Engine::Json::Field("otp", &RegisterEmailVerifyParams::OTP))
};
struct RegisterPhoneNumberRequestParams {
    std::string PhoneNumber;
    ENGINE_JSON_FIELDS(Engine::Json::Field("phoneNumber", &RegisterPhoneNumberRequestParams::PhoneNumber))
};
struct RegisterPhoneNumberVerifyParams {
    std::string PhoneNumber;
    std::string OTP;
    ENGINE_JSON_FIELDS(Engine::Json::Field("phoneNumber", &RegisterPhoneNumberVerifyParams::PhoneNumber),
                       Engine::Json::Field("otp", &RegisterPhoneNumberVerifyParams::OTP))
};
struct RegisterGuestParams {
    std::string Username;
    Enums::GenderType Gender = Enums::GenderType::Male;
    std::string AvatarId;
    std::string AvatarCoverId;
    ENGINE_JSON_FIELDS(Engine::Json::Field("username", &RegisterGuestParams::Username),
                       Engine::Json::Field("gender", &RegisterGuestParams::Gender),
                       Engine::Json::Field("avatarId", &RegisterGuestParams::AvatarId),
                       Engine::Json::Field("avatarCoverId", &RegisterGuestParams::AvatarCoverId))
};

} // namespace Game::Network::Rest::Services::Authentication::Models
