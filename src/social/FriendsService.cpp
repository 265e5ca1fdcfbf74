#include "social/FriendsService.h"
#include "engine/json/Json.h"
#include "engine/text/Url.h"
#include "foundation/LoggerManager.h"
#include "foundation/SaveManager.h"
#include "network/rest/ServiceHandler.h"

using Game::Network::Rest::HttpMethod;
using Game::Network::Rest::ServiceHandler;

bool Game::Network::Rest::Services::Friends::Models::IsSavedUserId(const std::string& id) {
    return SaveManager::HasKey("user_id") && SaveManager::Get<std::string>("user_id") == id;
}

namespace {

void LogInfo(const std::string& line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
}

std::string Body(const char* key, const std::string& value) {
    Engine::Json::Value body;
    body[key] = value;
    return Engine::Json::Dump(body);
}

template <class T>
Engine::Task<Game::Network::Rest::Models::RequestResult<T>>
Send(const std::weak_ptr<ServiceHandler>& weak, std::string path, HttpMethod method,
     std::optional<std::string> body = std::nullopt) {
    auto handler = weak.lock();
    if (!handler) return Engine::Tasks::FromResult(Game::Network::Rest::Models::RequestResult<T>{});
    return handler->SendRequestAsync<T>(std::move(path), method, std::move(body));
}

template <class T>
Engine::Task<Game::Network::Rest::Models::RequestArrayResult<T>>
SendArray(const std::weak_ptr<ServiceHandler>& weak, std::string path, HttpMethod method) {
    auto handler = weak.lock();
    if (!handler) return Engine::Tasks::FromResult(Game::Network::Rest::Models::RequestArrayResult<T>{});
    return handler->SendRequestArrayAsync<T>(std::move(path), method);
}

} // namespace

Engine::Task<FriendsRepository::RequestResult<bool>>
FriendsRepository::SendFriendRequest(const std::string& requesteeUserId) {
    const auto data = Body("requesteeUserId", requesteeUserId);
    LogInfo("FriendsRepository:: SendFriendRequest:: Friend request sent! Data: " + data);
    return Send<bool>(_handler, "/api/v1/friends/requests", HttpMethod::Post, data);
}

Engine::Task<FriendsRepository::RequestArrayResult<FriendsRepository::FriendRequestPacket>>
FriendsRepository::GetFriendRequests() {
    LogInfo("FriendsRepository:: GetFriendRequests:: Get friend requests request sent!");
    return SendArray<FriendRequestPacket>(_handler, "/api/v1/friends/requests", HttpMethod::Get);
}

Engine::Task<FriendsRepository::RequestResult<bool>>
FriendsRepository::AcceptFriendRequest(const std::string& requesterUserId) {
    const auto data = Body("requesterUserId", requesterUserId);
    LogInfo("FriendsRepository:: AcceptFriendRequest:: Friend request accepted! Data: " + data);
    return Send<bool>(_handler, "/api/v1/friends/requests/accept", HttpMethod::Post, data);
}

Engine::Task<FriendsRepository::RequestResult<bool>>
FriendsRepository::RejectFriendRequest(const std::string& requesterUserId) {
    const auto data = Body("requesterUserId", requesterUserId);
    LogInfo("FriendsRepository:: RejectFriendRequest:: Friend request rejected! Data: " + data);
    return Send<bool>(_handler, "/api/v1/friends/requests/reject", HttpMethod::Post, data);
}

Engine::Task<FriendsRepository::RequestArrayResult<FriendsRepository::FriendRequestPacket>>
FriendsRepository::GetFriends() {
    LogInfo("FriendsRepository:: GetFriends:: Get friends request sent!");
    return SendArray<FriendRequestPacket>(_handler, "/api/v1/friends", HttpMethod::Get);
}

Engine::Task<FriendsRepository::RequestResult<bool>>
FriendsRepository::RemoveFriend(const std::string& friendId) {
    LogInfo("FriendsRepository:: RemoveFriend:: Friend remove request sent! friendId: " + friendId);
    return Send<bool>(_handler, "/api/v1/friends/" + Engine::Text::Url::EncodePathSegment(friendId),
                      HttpMethod::Delete);
}

Engine::Task<FriendsRepository::RequestArrayResult<FriendsRepository::UserProfilePacket>>
FriendsRepository::GetRandomUsers() {
    LogInfo("FriendsRepository:: GetRandomUsers:: Get random users request sent!");
    return SendArray<UserProfilePacket>(_handler, "/api/v1/friends/random", HttpMethod::Post);
}
