#pragma once
#include "account/Models.h"
#include "network/socket/MatchModels.h"

#include <optional>
#include <string>

namespace Game::Network::Rest::Services::Chat::Models {

// A chat message: a text, a game invitation (with its match) or a system message.
struct ChatMessagePacket {
    std::string Id;
    std::string Text;
    std::string ChatId;
    std::optional<Authentication::Models::PlayerSchema> Sender;
    std::optional<Socket::Match::Models::MatchInfoPacket> Match;
    Engine::Json::Value SystemMessage;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &ChatMessagePacket::Id),
                       Engine::Json::Field("text", &ChatMessagePacket::Text),
                       Engine::Json::Field("chatId", &ChatMessagePacket::ChatId),
                       Engine::Json::Field("sender", &ChatMessagePacket::Sender),
                       Engine::Json::Field("match", &ChatMessagePacket::Match),
                       Engine::Json::Field("systemMessage", &ChatMessagePacket::SystemMessage))
};

} // namespace Game::Network::Rest::Services::Chat::Models
