/*
 * Turns each chat operation into one HTTP request sent through the base Repository. The Post calls
 * other than Subscribe carry their values in a JSON body, while the Get and Delete calls put an id
 * into the path through Segment. The template argument of Send is the type of the data in the
 * result, and no state is kept here between calls.
 */
#include "social/ChatService.h"
#include "engine/json/Json.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Chat::Repository {

Engine::Task<RequestResult<Models::ChatMessagePacket>> ChatRepository::OpenDM(const std::string& userId) {
    Engine::Json::Value body;
    body["userId"] = userId;
    // Dumped once, so the logged text and the request body are the same.
    const auto data = Engine::Json::Dump(body);
    Log("OpenDM", "Open dm request sent! Data: ", data);
    return Send<Models::ChatMessagePacket>("/api/v1/chats/dm", HttpMethod::Post, data);
}

Engine::Task<RequestResult<bool>> ChatRepository::SendText(const std::string& chatId,
                                                           const std::string& text) {
    Engine::Json::Value body;
    body["chatId"] = chatId;
    body["text"] = text;
    const auto data = Engine::Json::Dump(body);
    Log("SendText", "Text sent to chat! Data: ", data);
    return Send<bool>("/api/v1/chats/messages/text", HttpMethod::Post, data);
}

Engine::Task<RequestResult<Models::ChatMessagePacket>>
ChatRepository::InviteToMatch(const std::string& chatId, const std::string& matchId) {
    Engine::Json::Value body;
    body["chatId"] = chatId;
    body["matchId"] = matchId;
    const auto data = Engine::Json::Dump(body);
    Log("InviteToMatch", "Invite to match message sent to chat! Data: ", data);
    return Send<Models::ChatMessagePacket>("/api/v1/chats/messages/invite", HttpMethod::Post, data);
}

Engine::Task<RequestResult<bool>> ChatRepository::DeleteInviteToMatch(const std::string& id) {
    Log("DeleteInviteToMatch", "Delete invite to match request sent!");
    return Send<bool>("/api/v1/chats/messages/invite/" + Segment(id), HttpMethod::Delete);
}

Engine::Task<RequestResult<Models::ChatMessagePagedPacket>>
ChatRepository::GetMessages(const std::string& chatId) {
    Log("GetMessages", "Get chat messages request sent! Data: ", chatId);
    // The "/user" ending sets this path apart from the one in GetMessageById: chat c1 gives
    // /api/v1/chats/messages/c1/user, message m1 gives /api/v1/chats/messages/m1.
    return Send<Models::ChatMessagePagedPacket>("/api/v1/chats/messages/" + Segment(chatId) + "/user",
                                                HttpMethod::Get);
}

Engine::Task<RequestResult<Models::ChatMessagePacket>>
ChatRepository::GetMessageById(const std::string& messageId) {
    Log("GetMessageById", "Get chat message by id request sent!");
    return Send<Models::ChatMessagePacket>("/api/v1/chats/messages/" + Segment(messageId), HttpMethod::Get);
}

Engine::Task<RequestResult<Models::ChatInfoPacket>>
ChatRepository::FindFriendChat(const std::string& friendId) {
    Engine::Json::Value body;
    // The friend's id travels under the key userId, as in OpenDM.
    body["userId"] = friendId;
    const auto data = Engine::Json::Dump(body);
    Log("FindFriendChat", "Find friend chat by id request sent! Data: ", data);
    return Send<Models::ChatInfoPacket>("/api/v1/chats/find-friend-chat", HttpMethod::Post, data);
}

Engine::Task<RequestResult<bool>> ChatRepository::Subscribe() {
    // Logged before the request goes out, so the line does not show that the server accepted it;
    // the result does.
    Log("Subscribe", "Subscribed to chat!");
    return Send<bool>("/api/v1/chats/subscribe", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::Chat::Repository
