#pragma once
#include "account/Models.h"
#include "network/rest/Models.h"
#include "network/socket/MatchModels.h"
#include "social/GroupMemberPacket.h"

#include <optional>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Chat::Models {

using Authentication::Models::PlayerSchema;

// What a group system line reports: what happened (by the type's id: 1 joined, 2 left, 3 kicked, 4 invited)
// to which player.
struct SystemMessagePacket {
    std::string Id;
    Rest::Models::RolePacket MessageType;
    PlayerSchema User;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &SystemMessagePacket::Id),
                       Engine::Json::Field("type", &SystemMessagePacket::MessageType),
                       Engine::Json::Field("user", &SystemMessagePacket::User))
};

// A chat message: a text, a game invitation (with its match) or a group system line.
struct ChatMessagePacket {
    enum class ChatType { DirectMessage = 0, GameInvite = 1, SystemMessage = 2 };

    std::string Id;
    std::string Text;
    std::string ChatId;
    std::optional<PlayerSchema> Sender;
    std::optional<Socket::Match::Models::MatchInfoPacket> Match;
    std::optional<SystemMessagePacket> SystemMessage;

    // By presence: a system message first, then a match; otherwise a text.
    ChatType GetChatType() const {
        if (SystemMessage) return ChatType::SystemMessage;
        if (Match) return ChatType::GameInvite;
        return ChatType::DirectMessage;
    }
    // Whether the player sent it; a message without a sender is someone else's.
    bool IsMine() const { return Sender && Sender->IsMe(); }

    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &ChatMessagePacket::Id),
                       Engine::Json::Field("text", &ChatMessagePacket::Text),
                       Engine::Json::Field("chatId", &ChatMessagePacket::ChatId),
                       Engine::Json::Field("sender", &ChatMessagePacket::Sender),
                       Engine::Json::Field("match", &ChatMessagePacket::Match),
                       Engine::Json::Field("systemMessage", &ChatMessagePacket::SystemMessage))
};

// One chat with its participants.
struct ChatInfoPacket {
    std::string Id;
    std::optional<std::string> GroupId;
    bool IsOneToOneChat = false;
    std::vector<Group::Models::GroupMemberPacket> Participants;

    // Whether a participant has exactly this user name (case-sensitive).
    bool HasUser(const std::string& username) const {
        for (const auto& p : Participants)
            if (p.User.Username == username) return true;
        return false;
    }

    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &ChatInfoPacket::Id),
                       Engine::Json::Field("groupId", &ChatInfoPacket::GroupId),
                       Engine::Json::Field("isOneToOneChat", &ChatInfoPacket::IsOneToOneChat),
                       Engine::Json::Field("participants", &ChatInfoPacket::Participants))
};

// A chat's history as the server lists it (newest first).
struct ChatMessagePagedPacket {
    std::vector<ChatMessagePacket> Data;
    ENGINE_JSON_FIELDS(Engine::Json::Field("data", &ChatMessagePagedPacket::Data))
};

} // namespace Game::Network::Rest::Services::Chat::Models
