/*
 * Checks how the chat and friends packets are read from JSON and what they work out from their
 * fields. The texts are parsed directly, without any request. Packets that depend on who the
 * player is compare ids with the "user_id" in SaveManager, so those tests create an engine and
 * save that id before they ask.
 */
#include "social/ChatModels.h"
#include "engine/json/Json.h"
#include "engine/testing/TestEngine.h"
#include "foundation/SaveManager.h"
#include "social/FriendsModels.h"

#include <gtest/gtest.h>

using Game::Network::Rest::Services::Chat::Models::ChatInfoPacket;
using Game::Network::Rest::Services::Chat::Models::ChatMessagePacket;
using Game::Network::Rest::Services::Friends::Enums::RequestStatus;
using Game::Network::Rest::Services::Friends::Models::FriendRequestPacket;
using ChatType = ChatMessagePacket::ChatType;

TEST(ChatModels, TheKindOfAMessageFollowsWhatItCarries) {
    // The payload decides the kind, and plain text is what is left when there is neither a match
    // nor a system message. A key set to null counts the same as a missing one.
    const struct {
        const char* json;
        ChatType kind;
    } cases[] = {
        {R"({"id":"1","text":"hi"})", ChatType::DirectMessage},
        {R"({"id":"1","text":"hi","match":null,"systemMessage":null})", ChatType::DirectMessage},
        {R"({"id":"1","match":{"id":"m"}})", ChatType::GameInvite},
        {R"({"id":"1","systemMessage":{"id":"s","type":{"id":1,"name":"JOINED"}}})", ChatType::SystemMessage},
        // both: a system message
        {R"({"id":"1","match":{"id":"m"},"systemMessage":{"id":"s","type":{"id":2}}})",
         ChatType::SystemMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Engine::Json::FromText<ChatMessagePacket>(c.json).GetChatType(), c.kind);
    }
}

TEST(ChatModels, MissingOrNullKeysLeaveTheFieldsEmptyAndTheTextFormIsCompactJson) {
    auto packet = Engine::Json::FromText<ChatMessagePacket>(R"({"id":"1","text":null,"sender":null})");
    EXPECT_EQ(packet.Id, "1");
    EXPECT_TRUE(packet.Text.empty());
    EXPECT_TRUE(packet.ChatId.empty());
    EXPECT_FALSE(packet.Sender.has_value());
    // The text form is not a copy of the input. The null text and the missing chatId both come out
    // as "", while sender, match and systemMessage stay optional and come out as null.
    EXPECT_EQ(Engine::Json::ToText(packet),
              R"({"id":"1","text":"","chatId":"","sender":null,"match":null,"systemMessage":null})");
    auto system = Engine::Json::FromText<ChatMessagePacket>(
        R"({"systemMessage":{"id":"s1","type":{"id":3,"name":"KICKED"},"user":{"id":"u","username":"Ali"}}})");
    ASSERT_TRUE(system.SystemMessage.has_value());
    EXPECT_EQ(system.SystemMessage->MessageType.Id, 3);
    EXPECT_EQ(system.SystemMessage->User.Username, "Ali");
}

TEST(ChatModels, HasUserComparesUserNamesExactly) {
    auto chat = Engine::Json::FromText<ChatInfoPacket>(R"({"id":"c","groupId":null,"isOneToOneChat":false,
        "participants":[{"id":"p1","role":{"id":1},"user":{"id":"u1","username":"Sara"}},
                        {"id":"p2","role":{"id":2},"user":{"id":"u2","username":"reza"}}]})");
    EXPECT_TRUE(chat.HasUser("Sara"));
    EXPECT_TRUE(chat.HasUser("reza"));
    EXPECT_FALSE(chat.HasUser("sara"));
    EXPECT_FALSE(chat.HasUser("Reza"));
    // An empty name matches nobody, and a chat without participants has no user at all.
    EXPECT_FALSE(chat.HasUser(""));
    EXPECT_FALSE(ChatInfoPacket{}.HasUser("Sara"));
    EXPECT_FALSE(chat.GroupId.has_value());
    // The role was sent with the id 1 and no name, so "OWNER" is derived from the id.
    EXPECT_EQ(chat.Participants[0].Role.GetGroupMemberRole(), "OWNER");
}

TEST(ChatModels, AMessageWithoutASenderIsNotThePlayersOwn) {
    Engine::Testing::TestEngine engine;
    // IsMine compares the sender's id with this saved value.
    SaveManager::Set<std::string>("user_id", "me");
    // A missing sender gives false instead of an error, so "not mine" does not prove that another
    // player wrote the message.
    EXPECT_FALSE(Engine::Json::FromText<ChatMessagePacket>(R"({"id":"1"})").IsMine());
    EXPECT_TRUE(Engine::Json::FromText<ChatMessagePacket>(R"({"sender":{"id":"me"}})").IsMine());
    EXPECT_FALSE(Engine::Json::FromText<ChatMessagePacket>(R"({"sender":{"id":"you"}})").IsMine());
}

TEST(FriendsModels, TheFriendIsThePartyThatIsNotThePlayer) {
    Engine::Testing::TestEngine engine;
    SaveManager::Set<std::string>("user_id", "me");
    // The player is the requester in one packet and the requestee in the other. GetFriendUser has
    // to pick the opposite side in both, u2 and u3, whatever the status is.
    auto sent = Engine::Json::FromText<FriendRequestPacket>(
        R"({"id":"r","status":"PENDING","requester":{"id":"me","username":"Me"},"requestee":{"id":"u2","username":"B"}})");
    auto received = Engine::Json::FromText<FriendRequestPacket>(
        R"({"id":"r","status":"ACCEPTED","requester":{"id":"u3","username":"C"},"requestee":{"id":"me","username":"Me"}})");
    EXPECT_EQ(sent.GetFriendUser().Id, "u2");
    EXPECT_EQ(received.GetFriendUser().Id, "u3");
    EXPECT_EQ(sent.Status, RequestStatus::Pending);
    EXPECT_EQ(received.Status, RequestStatus::Accepted);
    EXPECT_TRUE(sent.Requester.IsMe());
    EXPECT_FALSE(sent.Requestee.IsMe());
    // The status goes back out as the same upper-case word that was read.
    EXPECT_EQ(Engine::Json::ToJson(received)["status"], "ACCEPTED");
    // An unknown status is refused with an exception; it does not fall back to one of the known
    // values.
    EXPECT_THROW(Engine::Json::FromText<FriendRequestPacket>(R"({"status":"MAYBE"})"),
                 Engine::Json::JsonReadError);
}
