#include "social/ChatService.h"
#include "engine/json/Json.h"
#include "engine/text/Url.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Chat::Repository {

namespace {
using Engine::Text::Url;

void LogInfo(const std::string& line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
}

template <class T>
Engine::Task<RequestResult<T>> Send(const std::weak_ptr<ServiceHandler>& weak, std::string path,
                                    HttpMethod method, std::optional<std::string> body = std::nullopt) {
    auto handler = weak.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<T>{});
    return handler->SendRequestAsync<T>(std::move(path), method, std::move(body));
}
} // namespace

Engine::Task<RequestResult<Models::ChatMessagePacket>> ChatRepository::OpenDM(const std::string& userId) {
    Engine::Json::Value body;
    body["userId"] = userId;
    const auto data = Engine::Json::Dump(body);
    LogInfo("ChatRepository:: OpenDM:: Open dm request sent! Data: " + data);
    return Send<Models::ChatMessagePacket>(_handler, "/api/v1/chats/dm", HttpMethod::Post, data);
}

Engine::Task<RequestResult<bool>> ChatRepository::SendText(const std::string& chatId,
                                                           const std::string& text) {
    Engine::Json::Value body;
    body["chatId"] = chatId;
    body["text"] = text;
    const auto data = Engine::Json::Dump(body);
    LogInfo("ChatRepository:: SendText:: Text sent to chat! Data: " + data);
    return Send<bool>(_handler, "/api/v1/chats/messages/text", HttpMethod::Post, data);
}

Engine::Task<RequestResult<Models::ChatMessagePacket>>
ChatRepository::InviteToMatch(const std::string& chatId, const std::string& matchId) {
    Engine::Json::Value body;
    body["chatId"] = chatId;
    body["matchId"] = matchId;
    const auto data = Engine::Json::Dump(body);
    LogInfo("ChatRepository:: InviteToMatch:: Invite to match message sent to chat! Data: " + data);
    return Send<Models::ChatMessagePacket>(_handler, "/api/v1/chats/messages/invite", HttpMethod::Post, data);
}

Engine::Task<RequestResult<bool>> ChatRepository::DeleteInviteToMatch(const std::string& id) {
    LogInfo("ChatRepository:: DeleteInviteToMatch:: Delete invite to match request sent!");
    return Send<bool>(_handler, "/api/v1/chats/messages/invite/" + Url::EncodePathSegment(id),
                      HttpMethod::Delete);
}

Engine::Task<RequestResult<Models::ChatMessagePagedPacket>>
ChatRepository::GetMessages(const std::string& chatId) {
    LogInfo("ChatRepository:: GetMessages:: Get chat messages request sent! Data: " + chatId);
    return Send<Models::ChatMessagePagedPacket>(
        _handler, "/api/v1/chats/messages/" + Url::EncodePathSegment(chatId) + "/user", HttpMethod::Get);
}

Engine::Task<RequestResult<Models::ChatMessagePacket>>
ChatRepository::GetMessageById(const std::string& messageId) {
    LogInfo("ChatRepository:: GetMessageById:: Get chat message by id request sent!");
    return Send<Models::ChatMessagePacket>(
        _handler, "/api/v1/chats/messages/" + Url::EncodePathSegment(messageId), HttpMethod::Get);
}

Engine::Task<RequestResult<Models::ChatInfoPacket>>
ChatRepository::FindFriendChat(const std::string& friendId) {
    Engine::Json::Value body;
    body["userId"] = friendId;
    const auto data = Engine::Json::Dump(body);
    LogInfo("ChatRepository:: FindFriendChat:: Find friend chat by id request sent! Data: " + data);
    return Send<Models::ChatInfoPacket>(_handler, "/api/v1/chats/find-friend-chat", HttpMethod::Post, data);
}

Engine::Task<RequestResult<bool>> ChatRepository::Subscribe() {
    LogInfo("ChatRepository:: Subscribe:: Subscribed to chat!");
    return Send<bool>(_handler, "/api/v1/chats/subscribe", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::Chat::Repository
