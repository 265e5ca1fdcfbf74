/*
 * Holds the data the server sends as game settings, together with a numeric form for version
 * texts. The JSON reader fills GameSettingsResponse through its field table, and callers then use
 * either the plain fields or the three const queries on it. Version turns a dotted text into
 * integers that can be ordered, which plain string comparison gets wrong.
 */
#pragma once
#include "engine/json/Model.h"
#include "network/rest/Models.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::GameSettings::Models {

using Game::Network::Rest::Models::RequestResult;

// The server's settings for every player: versions, change notes, level thresholds and prices.
struct GameSettingsResponse {
    std::string LatestVersion;
    std::string AllowedVersion;
    std::string UpdateLogEn;
    std::string UpdateLogFa;
    // 64-bit entries leave room for thresholds above 2,147,483,647, the ceiling of the int32_t
    // costs and limits below.
    std::vector<int64_t> XPLevels;
    int32_t CreateGroupCost = 0;
    int32_t PrivateMessageCost = 0;
    int32_t VipGroupLimit = 0;
    int32_t DefaultGroupLimit = 0;
    int32_t VipFriendLimit = 0;
    int32_t DefaultFriendLimit = 0;
    int32_t UpdateUsernameCost = 0;

    bool IsAllowedToEnter() const;
    bool IsUpdateAvailable() const;
    // Hands back a reference, not a copy: a caller that needs the text after this object is gone
    // must copy it.
    const std::string& UpdateLog(const std::string& localeCode) const;

    // The strings are the server's keys and several differ from the member names, such as
    // versionSupportedFrom for AllowedVersion. A member can be renamed freely, but a changed
    // string no longer matches the server's JSON.
    ENGINE_JSON_FIELDS(Engine::Json::Field("lastVersion", &GameSettingsResponse::LatestVersion),
                       Engine::Json::Field("versionSupportedFrom", &GameSettingsResponse::AllowedVersion),
                       Engine::Json::Field("lastVersionChangesEN", &GameSettingsResponse::UpdateLogEn),
                       Engine::Json::Field("lastVersionChangesFA", &GameSettingsResponse::UpdateLogFa),
                       Engine::Json::Field("xpLevels", &GameSettingsResponse::XPLevels),
                       Engine::Json::Field("createGroupCost", &GameSettingsResponse::CreateGroupCost),
                       Engine::Json::Field("privateMessageCost", &GameSettingsResponse::PrivateMessageCost),
                       Engine::Json::Field("vipGroupLimit", &GameSettingsResponse::VipGroupLimit),
                       Engine::Json::Field("defaultGroupLimit", &GameSettingsResponse::DefaultGroupLimit),
                       Engine::Json::Field("vipFriendLimit", &GameSettingsResponse::VipFriendLimit),
                       Engine::Json::Field("defaultFriendLimit", &GameSettingsResponse::DefaultFriendLimit),
                       Engine::Json::Field("updateUsernameCost", &GameSettingsResponse::UpdateUsernameCost))
};

// A version of two to four dot-separated non-negative integers; none for any other text.
struct Version {
    // Numbers rather than text, so 1.10 ranks above 1.9 because 10 > 9; as strings, "1.10" would
    // sort first.
    std::vector<int64_t> parts;
    static std::optional<Version> Parse(const std::string& text);
    // Part by part from the left; a missing part is lower than any present one ("1.2" < "1.2.0").
    friend int Compare(const Version& a, const Version& b);
};

} // namespace Game::Network::Rest::Services::GameSettings::Models
