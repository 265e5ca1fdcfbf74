/*
 * Builds the REST calls of the friends area and holds the check of a user id against the saved
 * one. Each repository method logs a line, then gives a path, an HTTP method and, where needed, a
 * JSON body with one key to the inherited Send or SendArray. The task is returned without being
 * awaited, so the caller is the one who waits for the answer.
 */
#include "social/FriendsService.h"
#include "engine/json/Json.h"
#include "foundation/SaveManager.h"
#include "network/rest/ServiceHandler.h"

using Game::Network::Rest::HttpMethod;
using Game::Network::Rest::ServiceHandler;

// The key is tested first: with no saved id nobody matches, not even a user whose id is empty.
bool Game::Network::Rest::Services::Friends::Models::IsSavedUserId(const std::string& id) {
    return SaveManager::HasKey("user_id") && SaveManager::Get<std::string>("user_id") == id;
}

namespace {

// Going through a JSON value leaves quoting and escaping to the library. Body("requesterUserId",
// "42") gives an object whose single member requesterUserId is the string 42.
std::string Body(const char* key, const std::string& value) {
    Engine::Json::Value body;
    body[key] = value;
    return Engine::Json::Dump(body);
}

} // namespace

Engine::Task<FriendsRepository::RequestResult<bool>>
FriendsRepository::SendFriendRequest(const std::string& requesteeUserId) {
    // The id is copied into the body before the method returns, so the caller's string need not
    // outlive the call.
    const auto data = Body("requesteeUserId", requesteeUserId);
    Log("SendFriendRequest", "Friend request sent! Data: ", data);
    return Send<bool>("/api/v1/friends/requests", HttpMethod::Post, data);
}

Engine::Task<FriendsRepository::RequestArrayResult<FriendsRepository::FriendRequestPacket>>
FriendsRepository::GetFriendRequests() {
    Log("GetFriendRequests", "Get friend requests request sent!");
    return SendArray<FriendRequestPacket>("/api/v1/friends/requests", HttpMethod::Get);
}

Engine::Task<FriendsRepository::RequestResult<bool>>
FriendsRepository::AcceptFriendRequest(const std::string& requesterUserId) {
    const auto data = Body("requesterUserId", requesterUserId);
    Log("AcceptFriendRequest", "Friend request accepted! Data: ", data);
    return Send<bool>("/api/v1/friends/requests/accept", HttpMethod::Post, data);
}

Engine::Task<FriendsRepository::RequestResult<bool>>
FriendsRepository::RejectFriendRequest(const std::string& requesterUserId) {
    const auto data = Body("requesterUserId", requesterUserId);
    Log("RejectFriendRequest", "Friend request rejected! Data: ", data);
    return Send<bool>("/api/v1/friends/requests/reject", HttpMethod::Post, data);
}

Engine::Task<FriendsRepository::RequestArrayResult<FriendsRepository::FriendRequestPacket>>
FriendsRepository::GetFriends() {
    Log("GetFriends", "Get friends request sent!");
    return SendArray<FriendRequestPacket>("/api/v1/friends", HttpMethod::Get);
}

Engine::Task<FriendsRepository::RequestResult<bool>>
FriendsRepository::RemoveFriend(const std::string& friendId) {
    Log("RemoveFriend", "Friend remove request sent! friendId: ", friendId);
    // The id is part of the path here, not of a body, which is why it goes through Segment first.
    return Send<bool>("/api/v1/friends/" + Segment(friendId), HttpMethod::Delete);
}

Engine::Task<FriendsRepository::RequestArrayResult<FriendsRepository::UserProfilePacket>>
FriendsRepository::GetRandomUsers() {
    Log("GetRandomUsers", "Get random users request sent!");
    // Unlike the other two list calls this one is a POST, and it carries no body.
    return SendArray<UserProfilePacket>("/api/v1/friends/random", HttpMethod::Post);
}
