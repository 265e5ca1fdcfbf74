#pragma once
#include "account/Models.h"
#include "network/rest/Models.h"

#include <string>

namespace Game::Network::Rest::Services::Group::Models {

// One participant of a chat: the participant record, the member's role and account record.
struct GroupMemberPacket {
    std::string Id;
    Rest::Models::RolePacket Role;
    Authentication::Models::PlayerSchema User;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &GroupMemberPacket::Id),
                       Engine::Json::Field("role", &GroupMemberPacket::Role),
                       Engine::Json::Field("user", &GroupMemberPacket::User))
};

} // namespace Game::Network::Rest::Services::Group::Models
