/*
 * Checks the REST side of chat and friends: what the service calls put on the wire and into the
 * log, and how answers are turned into results. Calls are listed in tables of Call records, which
 * pair a lambda that starts the call with the expected method, path, body and log line. SendOne or
 * the test's own loop scripts an answer, starts the call, steps the engine and looks at the last
 * recorded request. The remaining tests keep the returned tasks instead, run the engine until they
 * are completed and read the results.
 */
#include "SocialFixture.h"

#include <functional>

using Engine::Net::HttpMethod;
using Game::Network::Rest::Models::RequestResult;
namespace ChatModels = Game::Network::Rest::Services::Chat::Models;

namespace {

struct Call {
    const char* name;
    // Takes the handler as a parameter, so a table entry needs nothing from the fixture until it
    // is run.
    std::function<void(Game::Network::Rest::ServiceHandler&)> send;
    HttpMethod method;
    std::string path;
    // No value means that the request has no body at all, which differs from an empty one.
    std::optional<std::string> body;
    // Left empty in the table about path encoding, where the log is not compared.
    std::string logLine;
};

struct ChatServiceTest : SocialFixture {
    // Sends one call, answered with the default envelope, and returns what went out.
    Engine::Testing::RecordedRequest SendOne(const Call& call) {
        // Scripted for exactly the expected method and path; a call that goes elsewhere does not
        // find this answer.
        engine.Http().When(call.method, call.path);
        const size_t before = engine.Http().Requests().size();
        call.send(Handler());
        engine.Step(2);
        // Exactly one new request may appear. This also makes sure that the last recorded one
        // belongs to this call and not to the one before it.
        EXPECT_EQ(engine.Http().Requests().size(), before + 1) << call.name;
        return engine.Http().Requests().back();
    }
};

// Starts a call without keeping its result. Tasks of different result types become one void call,
// which lets all the lambdas fit the same field in Call.
template <class T>
void Start(Engine::Task<T> task) {
    Engine::StartFlow(task);
}

} // namespace

TEST_F(ChatServiceTest, EveryChatCallHasItsMethodPathBodyAndLogLine) {
    // The expected bodies are compared as text, so the order of the keys and the absence of spaces
    // count too. The text " hi <b> " keeps its outer spaces and its markup. The log lines repeat
    // the body after "Data:", except for GetMessages, which logs the plain chat id, and for calls
    // that log no data.
    const Call calls[] = {
        {"OpenDM", [](auto& h) { Start(h.ChatService().OpenDM("u-1")); }, HttpMethod::Post,
         "/api/v1/chats/dm", R"({"userId":"u-1"})",
         R"(ChatRepository:: OpenDM:: Open dm request sent! Data: {"userId":"u-1"})"},
        {"SendText", [](auto& h) { Start(h.ChatService().SendText("c-1", " hi <b> ")); }, HttpMethod::Post,
         "/api/v1/chats/messages/text", R"({"chatId":"c-1","text":" hi <b> "})",
         R"(ChatRepository:: SendText:: Text sent to chat! Data: {"chatId":"c-1","text":" hi <b> "})"},
        {"InviteToMatch", [](auto& h) { Start(h.ChatService().InviteToMatch("c-1", "m-1")); },
         HttpMethod::Post, "/api/v1/chats/messages/invite", R"({"chatId":"c-1","matchId":"m-1"})",
         R"(ChatRepository:: InviteToMatch:: Invite to match message sent to chat! Data: {"chatId":"c-1","matchId":"m-1"})"},
        {"DeleteInviteToMatch", [](auto& h) { Start(h.ChatService().DeleteInviteToMatch("msg-1")); },
         HttpMethod::Delete, "/api/v1/chats/messages/invite/msg-1", std::nullopt,
         "ChatRepository:: DeleteInviteToMatch:: Delete invite to match request sent!"},
        {"GetMessages", [](auto& h) { Start(h.ChatService().GetMessages("c-1")); }, HttpMethod::Get,
         "/api/v1/chats/messages/c-1/user", std::nullopt,
         "ChatRepository:: GetMessages:: Get chat messages request sent! Data: c-1"},
        {"GetMessageById", [](auto& h) { Start(h.ChatService().GetMessageById("msg-1")); }, HttpMethod::Get,
         "/api/v1/chats/messages/msg-1", std::nullopt,
         "ChatRepository:: GetMessageById:: Get chat message by id request sent!"},
        {"FindFriendChat", [](auto& h) { Start(h.ChatService().FindFriendChat("u-2")); }, HttpMethod::Post,
         "/api/v1/chats/find-friend-chat", R"({"userId":"u-2"})",
         R"(ChatRepository:: FindFriendChat:: Find friend chat by id request sent! Data: {"userId":"u-2"})"},
        {"Subscribe", [](auto& h) { Start(h.ChatService().Subscribe()); }, HttpMethod::Post,
         "/api/v1/chats/subscribe", std::nullopt, "ChatRepository:: Subscribe:: Subscribed to chat!"},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        auto sent = SendOne(call);
        EXPECT_EQ(sent.method, call.method);
        EXPECT_EQ(sent.path, call.path);
        // Compares the optionals as a whole, so a call listed without a body fails when it sends
        // even an empty one.
        EXPECT_EQ(sent.body, call.body);
        EXPECT_EQ(sent.Header("Authorization"), "Bearer access-1");
        EXPECT_EQ(sent.Header("Content-Type"), "application/json"); // also on the calls without a body
        EXPECT_TRUE(engine.LogContains(call.logLine)) << call.logLine;
    }
    // All the calls found the answer scripted for them.
    EXPECT_EQ(engine.Http().UnscriptedCount(), 0);
}

TEST_F(ChatServiceTest, IdsInPathsAreEncodedAsOneSegment) {
    // An id has to stay within its own path segment. Unencoded, "a/b?c#" would add a segment at
    // the slash, start a query at the question mark and end in a fragment, and ".." could be
    // resolved to the parent path. So "/" becomes %2F, "?" becomes %3F, "#" becomes %23, a space
    // becomes %20 and even the dots are written as %2E.
    const Call calls[] = {
        {"DeleteInviteToMatch", [](auto& h) { Start(h.ChatService().DeleteInviteToMatch("a/b?c#")); },
         HttpMethod::Delete, "/api/v1/chats/messages/invite/a%2Fb%3Fc%23", std::nullopt, ""},
        {"GetMessages", [](auto& h) { Start(h.ChatService().GetMessages("..")); }, HttpMethod::Get,
         "/api/v1/chats/messages/%2E%2E/user", std::nullopt, ""},
        {"GetMessageById", [](auto& h) { Start(h.ChatService().GetMessageById("x y")); }, HttpMethod::Get,
         "/api/v1/chats/messages/x%20y", std::nullopt, ""},
        // an empty id stays empty: the server's answer decides
        {"GetMessageById empty", [](auto& h) { Start(h.ChatService().GetMessageById("")); }, HttpMethod::Get,
         "/api/v1/chats/messages/", std::nullopt, ""},
        {"RemoveFriend", [](auto& h) { Start(h.FriendsService().RemoveFriend("f/1")); }, HttpMethod::Delete,
         "/api/v1/friends/f%2F1", std::nullopt, ""},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        auto sent = SendOne(call);
        EXPECT_EQ(sent.method, call.method);
        // Compares the whole address with the domain in front, so nothing may be added before or
        // after the encoded path.
        EXPECT_EQ(sent.url, Handler().Domain() + call.path);
    }
}

TEST_F(ChatServiceTest, AnswersAreReadIntoTheirPackets) {
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/chats/dm")
        .Reply(200, Envelope(R"({"id":"c-9","chatId":"c-9","text":"","sender":{"id":"me"}})"));
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/chats/messages/c-9/user")
        .Reply(200,
               Envelope(R"({"data":[{"id":"m2","text":"new","chatId":"c-9"},{"id":"m1","text":"old"}]})"));
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/chats/find-friend-chat")
        .Reply(404, R"({"message":"chatNotFound","data":null})");
    // The three calls are started before the engine runs, so they are in flight together and each
    // has to get its own answer.
    auto dm = Handler().ChatService().OpenDM("u-2");
    auto history = Handler().ChatService().GetMessages("c-9");
    auto find = Handler().ChatService().FindFriendChat("u-2");
    // Result is read only after all three tasks are completed; the limit keeps a lost answer from
    // blocking the test.
    ASSERT_TRUE(
        engine.RunUntil([&] { return dm.IsCompleted() && history.IsCompleted() && find.IsCompleted(); }, 1));
    ASSERT_TRUE(dm.Result().Success);
    EXPECT_EQ(dm.Result().Data.Id, "c-9");
    ASSERT_TRUE(history.Result().Success);
    // The first Data is the payload of the result, the second is the message list inside that
    // payload.
    ASSERT_EQ(history.Result().Data.Data.size(), 2u);
    EXPECT_EQ(history.Result().Data.Data[0].Text, "new");
    // This message came without a chatId and is still read. The server's order, with the newer
    // message first, is kept.
    EXPECT_EQ(history.Result().Data.Data[1].Id, "m1");
    EXPECT_FALSE(find.Result().Success);
    // The error code is the message of the envelope, and the HTTP status is kept beside it.
    EXPECT_EQ(find.Result().ErrorCode, "chatNotFound");
    EXPECT_EQ(find.Result().StatusCode, 404);
}

TEST_F(ChatServiceTest, AnInvitationComesBackWithItsMatch) {
    // The text is empty and systemMessage is null, so the match is the one thing that makes this
    // message an invitation.
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/chats/messages/invite")
        .Reply(200, Envelope(R"({"id":"inv-1","text":"","chatId":"c-1","sender":{"id":"me","username":"me"},
            "match":{"id":"m-1","status":"PENDING","isFriendly":true,"playersRequiredToStart":2,
            "game":{"name":"MENCH"},"users":[{"id":"me"}]},"systemMessage":null})"));
    auto invite = Handler().ChatService().InviteToMatch("c-1", "m-1");
    ASSERT_TRUE(engine.RunUntil([&] { return invite.IsCompleted(); }, 1));
    const auto& packet = invite.Result().Data;
    EXPECT_EQ(packet.Id, "inv-1");
    // Checked with ASSERT because the next lines read through the optional.
    ASSERT_TRUE(packet.Match.has_value());
    EXPECT_EQ(packet.Match->Id, "m-1");
    EXPECT_EQ(packet.Match->Game.Name, "MENCH");
    EXPECT_EQ(packet.GetChatType(), ChatModels::ChatMessagePacket::ChatType::GameInvite);
}

TEST_F(ChatServiceTest, WithoutASavedTokenNothingIsSentAndTheCallFails) {
    // The empty token takes the place of the one the fixture saved, as if the player were signed
    // out.
    Game::Network::Rest::ServiceHandler::SetAccessToken("");
    const size_t before = engine.Http().Requests().size();
    auto sent = Handler().ChatService().SendText("c-1", "hi");
    auto request = Handler().FriendsService().SendFriendRequest("u-2");
    engine.Step(2);
    // The tasks have to finish as failures even though no answer will ever come. A caller that
    // awaits them would otherwise hang.
    ASSERT_TRUE(sent.IsCompleted());
    EXPECT_FALSE(sent.Result().Success);
    ASSERT_TRUE(request.IsCompleted());
    EXPECT_FALSE(request.Result().Success);
    // Refused before sending: the number of recorded requests has not moved.
    EXPECT_EQ(engine.Http().Requests().size(), before);
}

TEST_F(ChatServiceTest, EveryFriendsCallHasItsMethodPathBodyAndLogLine) {
    // Accepting and rejecting name the user who sent the request, not the id of the request
    // record. RemoveFriend puts its id in the path and therefore sends no body.
    const Call calls[] = {
        {"SendFriendRequest", [](auto& h) { Start(h.FriendsService().SendFriendRequest("u-2")); },
         HttpMethod::Post, "/api/v1/friends/requests", R"({"requesteeUserId":"u-2"})",
         R"(FriendsRepository:: SendFriendRequest:: Friend request sent! Data: {"requesteeUserId":"u-2"})"},
        {"GetFriendRequests", [](auto& h) { Start(h.FriendsService().GetFriendRequests()); }, HttpMethod::Get,
         "/api/v1/friends/requests", std::nullopt,
         "FriendsRepository:: GetFriendRequests:: Get friend requests request sent!"},
        {"AcceptFriendRequest", [](auto& h) { Start(h.FriendsService().AcceptFriendRequest("u-3")); },
         HttpMethod::Post, "/api/v1/friends/requests/accept", R"({"requesterUserId":"u-3"})",
         R"(FriendsRepository:: AcceptFriendRequest:: Friend request accepted! Data: {"requesterUserId":"u-3"})"},
        {"RejectFriendRequest", [](auto& h) { Start(h.FriendsService().RejectFriendRequest("u-3")); },
         HttpMethod::Post, "/api/v1/friends/requests/reject", R"({"requesterUserId":"u-3"})",
         R"(FriendsRepository:: RejectFriendRequest:: Friend request rejected! Data: {"requesterUserId":"u-3"})"},
        {"GetFriends", [](auto& h) { Start(h.FriendsService().GetFriends()); }, HttpMethod::Get,
         "/api/v1/friends", std::nullopt, "FriendsRepository:: GetFriends:: Get friends request sent!"},
        {"RemoveFriend", [](auto& h) { Start(h.FriendsService().RemoveFriend("u-4")); }, HttpMethod::Delete,
         "/api/v1/friends/u-4", std::nullopt,
         "FriendsRepository:: RemoveFriend:: Friend remove request sent! friendId: u-4"},
        {"GetRandomUsers", [](auto& h) { Start(h.FriendsService().GetRandomUsers()); }, HttpMethod::Post,
         "/api/v1/friends/random", std::nullopt,
         "FriendsRepository:: GetRandomUsers:: Get random users request sent!"},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        // Scripted here and not through SendOne, because these calls are answered with an empty
        // array as their data.
        engine.Http().When(call.method, call.path).Reply(200, Envelope("[]"));
        const size_t before = engine.Http().Requests().size();
        call.send(Handler());
        engine.Step(2);
        // Stops before the last request is read, which would otherwise belong to the previous
        // call.
        ASSERT_EQ(engine.Http().Requests().size(), before + 1);
        const auto& sent = engine.Http().Requests().back();
        EXPECT_EQ(sent.method, call.method);
        EXPECT_EQ(sent.path, call.path);
        EXPECT_EQ(sent.body, call.body);
        EXPECT_EQ(sent.Header("Authorization"), "Bearer access-1");
        EXPECT_TRUE(engine.LogContains(call.logLine)) << call.logLine;
    }
    // None of the calls may let an error escape while reading the empty array.
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(ChatServiceTest, FriendListsAreReadAsArraysAndAFailureCarriesNone) {
    // The player "me" is the requester in this record, so the friend is the requestee, Sara, and
    // the XP and VIP values have to come from her side.
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/friends")
        .Reply(200, Envelope(R"([{"id":"r1","status":"ACCEPTED","requester":{"id":"me","username":"me"},
            "requestee":{"id":"u-2","username":"Sara","xp":1200,"isVip":true}}])"));
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/friends/requests")
        .Reply(500, R"({"message":"boom","data":null})");
    auto friends = Handler().FriendsService().GetFriends();
    auto requests = Handler().FriendsService().GetFriendRequests();
    ASSERT_TRUE(engine.RunUntil([&] { return friends.IsCompleted() && requests.IsCompleted(); }, 1));
    ASSERT_TRUE(friends.Result().Success);
    // The list is optional here, so its presence is checked before it is opened.
    ASSERT_TRUE(friends.Result().Data.has_value());
    ASSERT_EQ(friends.Result().Data->size(), 1u);
    const auto& record = friends.Result().Data->front();
    EXPECT_EQ(record.Status, Game::Network::Rest::Services::Friends::Enums::RequestStatus::Accepted);
    EXPECT_EQ(record.GetFriendUser().Username, "Sara");
    EXPECT_EQ(record.GetFriendUser().XP, 1200);
    EXPECT_TRUE(record.GetFriendUser().IsVip);
    EXPECT_FALSE(requests.Result().Success);
    EXPECT_EQ(requests.Result().ErrorCode, "boom");
    // A failure carries no list at all instead of an empty one, so a caller can tell "could not
    // load" from "has no requests".
    EXPECT_FALSE(requests.Result().Data.has_value());
}
