#pragma once
#include "account/Models.h"
#include "engine/json/Model.h"
#include "social/ChatModels.h"

#include <optional>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Group::Models {

// The body of a group's creation and of its editing. A new packet is private until the caller says
// otherwise.
struct CreateGroupPacket {
    std::string Name;
    std::string Description;
    std::string Avatar; // the server id of a group-avatar asset
    bool IsPrivate = true;
    ENGINE_JSON_FIELDS(Engine::Json::Field("name", &CreateGroupPacket::Name),
                       Engine::Json::Field("description", &CreateGroupPacket::Description),
                       Engine::Json::Field("avatarId", &CreateGroupPacket::Avatar),
                       Engine::Json::Field("isPrivate", &CreateGroupPacket::IsPrivate))
};

// A group as the server returns it, with its chat and the chat's participants.
struct GroupInfoPacket {
    std::string Id;
    std::string Name;
    std::string Description;
    bool IsPrivate = false;
    std::optional<Assets::Models::AssetPacket> Avatar; // none: the catalogue's default picture
    std::optional<Chat::Models::ChatInfoPacket> Chat;

    // The participant that is the player, or null (also when the group has no chat).
    const GroupMemberPacket* FindMe() const {
        if (!Chat) return nullptr;
        for (const auto& p : Chat->Participants)
            if (p.User.IsMe()) return &p;
        return nullptr;
    }
    // Whether the player takes part and holds the role "OWNER".
    bool IsMeOwner() const {
        const auto* me = FindMe();
        return me && me->Role.GetGroupMemberRole() == "OWNER";
    }
    // Whether a participant has this user name; a group without a chat has none.
    bool HasUser(const std::string& username) const { return Chat && Chat->HasUser(username); }

    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &GroupInfoPacket::Id),
                       Engine::Json::Field("name", &GroupInfoPacket::Name),
                       Engine::Json::Field("description", &GroupInfoPacket::Description),
                       Engine::Json::Field("isPrivate", &GroupInfoPacket::IsPrivate),
                       Engine::Json::Field("avatar", &GroupInfoPacket::Avatar),
                       Engine::Json::Field("chat", &GroupInfoPacket::Chat))
};

// A list of groups.
struct GroupsListPacket {
    std::vector<GroupInfoPacket> Data;
    ENGINE_JSON_FIELDS(Engine::Json::Field("data", &GroupsListPacket::Data))
};

} // namespace Game::Network::Rest::Services::Group::Models
