/*
 * Turns each group operation into one HTTP request: it builds the path and, where needed, a JSON
 * body, writes a log line and hands the rest to the base repository's Send. The type given to Send
 * is the type the answer is read as. Ids placed in a path go through Segment first, while ids in a
 * body are escaped by the JSON writer.
 */
#include "social/GroupService.h"
#include "engine/json/Json.h"
#include "network/rest/ServiceHandler.h"

#include <fmt/format.h>

namespace Game::Network::Rest::Services::Group::Repository {

namespace {
// Fills {0} of the path below, so the query starts with limit=5.
constexpr int RECOMMENDED_LIMIT = 5;
// {"isPrivate": false, "orderBy": "updatedAt", "order": "DESC", "excludeParticipantUserId": "{1}"}, kept
// encoded with its blanks.
constexpr const char* RECOMMENDED_PATH =
    "/api/v1/groups?limit={0}&filters=%7B%20%20%20%22isPrivate%22%3A%20false%2C%20%20%20%22orderBy%22%3A%20%22"
    "updatedAt%22%2C%20%20%20%22order%22%3A%20%22DESC%22%2C%20%20%20%22excludeParticipantUserId%22%3A%20%22{1}"
    "%22%20%7D";

// Building the body as a JSON value leaves the escaping to the writer. The id 42 gives
// {"userId":"42"}, with the id as a string.
std::string UserIdBody(const std::string& userId) {
    Engine::Json::Value body;
    body["userId"] = userId;
    return Engine::Json::Dump(body);
}
} // namespace

// The id sits in a JSON string that itself sits in a URL, so it is escaped for JSON first and
// percent-encoded second. An id a"b becomes a\"b and then a%5C%22b; the other order would leave
// the JSON escaping nothing to find.
std::string GroupRepository::RecommendedGroupsPath(const std::string& myUserId) {
    std::string escaped = Engine::Json::Dump(Engine::Json::Value(myUserId));
    // Dump puts a quote mark at both ends, so the size is at least 2 and the subtraction can't
    // wrap; an empty id gives an empty string. The template already holds the encoded quotes
    // around {1}.
    escaped = escaped.substr(1, escaped.size() - 2); // without the quote marks
    return fmt::format(fmt::runtime(RECOMMENDED_PATH), RECOMMENDED_LIMIT, Segment(escaped));
}

// The packet is turned into text once, so the logged body is exactly the one sent.
Engine::Task<RequestResult<Models::GroupInfoPacket>> GroupRepository::CreateGroup(const Models::CreateGroupPacket& request) {
    const auto data = Engine::Json::ToText(request);
    Log("CreateGroup", "Create group request sent! Data: ", data);
    return Send<Models::GroupInfoPacket>("/api/v1/groups", HttpMethod::Post, data);
}

// The body has the same four fields as a creation, not just the changed ones. A caller must fill
// in what should stay: an untouched IsPrivate goes out as true.
Engine::Task<RequestResult<Models::GroupInfoPacket>>
GroupRepository::UpdateGroup(const std::string& groupId, const Models::CreateGroupPacket& request) {
    const auto data = Engine::Json::ToText(request);
    Log("UpdateGroup", "Update group info request sent! Data: ", data);
    return Send<Models::GroupInfoPacket>("/api/v1/groups/" + Segment(groupId) + "/user", HttpMethod::Patch, data);
}

Engine::Task<RequestResult<Models::GroupInfoPacket>> GroupRepository::GetGroupInfo(const std::string& groupId) {
    Log("GetGroupInfo", "Get group info request sent!");
    return Send<Models::GroupInfoPacket>("/api/v1/groups/" + Segment(groupId), HttpMethod::Get);
}

Engine::Task<RequestResult<Models::GroupsListPacket>> GroupRepository::GetMyGroups() {
    Log("GetMyGroups", "Get my groups request sent!");
    return Send<Models::GroupsListPacket>("/api/v1/groups/user", HttpMethod::Get);
}

Engine::Task<RequestResult<bool>> GroupRepository::JoinGroup(const std::string& groupId) {
    Log("JoinGroup", "Join group request sent!");
    return Send<bool>("/api/v1/groups/" + Segment(groupId) + "/join", HttpMethod::Post);
}

Engine::Task<RequestResult<bool>> GroupRepository::LeaveGroup(const std::string& groupId) {
    Log("LeaveGroup", "Leave group request sent!");
    return Send<bool>("/api/v1/groups/" + Segment(groupId) + "/leave", HttpMethod::Post);
}

// The group goes into the path and the invited user into the body; KickFromGroup splits them the
// same way.
Engine::Task<RequestResult<bool>> GroupRepository::InviteToGroup(const std::string& groupId, const std::string& userId) {
    const auto data = UserIdBody(userId);
    Log("InviteToGroup", "User ", userId, " invited to group. Data: ", data);
    return Send<bool>("/api/v1/groups/" + Segment(groupId) + "/invite", HttpMethod::Post, data);
}

Engine::Task<RequestResult<bool>> GroupRepository::KickFromGroup(const std::string& groupId, const std::string& userId) {
    const auto data = UserIdBody(userId);
    Log("KickFromGroup", "Kick user from group request sent! Data: ", data);
    return Send<bool>("/api/v1/groups/" + Segment(groupId) + "/kick", HttpMethod::Post, data);
}

// The selection and order are left to the server through the query; the answer is not filtered
// here.
Engine::Task<RequestResult<Models::GroupsListPacket>> GroupRepository::GetRecommendedGroups(const std::string& myUserId) {
    Log("GetRecommendedGroups", "Get recommended groups request sent!");
    return Send<Models::GroupsListPacket>(RecommendedGroupsPath(myUserId), HttpMethod::Get);
}

} // namespace Game::Network::Rest::Services::Group::Repository
