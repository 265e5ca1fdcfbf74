/*
 * Turns a role packet's numeric id into a role name or a localized group message.
 */
#include "network/rest/Models.h"
#include "engine/localization/Localization.h"

namespace Game::Network::Rest::Models {

std::string RolePacket::GetGroupMemberRole() const {
    switch (Id) {
    case 1:
        return "OWNER";
    case 2:
        return "MEMBER";
    default:
        return "UNKOWN";
    }
}

// Reads the same Id through a different table from GetGroupMemberRole: 1 is the owner there but a
// join message here. Ids outside 1 to 4 return a fixed text without a localization lookup.
std::string RolePacket::GetSystemMessageLocalizedText(const std::string& userName) const {
    const char* key = nullptr;
    switch (Id) {
    case 1:
        key = "USER_JOINED_SYSTEM";
        break;
    case 2:
        key = "USER_LEAVED_SYSTEM";
        break;
    case 3:
        key = "USER_KICKED_SYSTEM";
        break;
    case 4:
        key = "USER_INVITED_SYSTEM";
        break;
    default:
        return "not defined";
    }
    return Engine::L10n::Localization::GetString("Group_UI", key, userName);
}

} // namespace Game::Network::Rest::Models
