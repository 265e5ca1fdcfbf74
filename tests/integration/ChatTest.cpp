#include "AppHarness.h"
#include "engine/core/Scenes.h"
#include "social/ChatController.h"
#include "social/ChatService.h"
#include "engine/json/Json.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

#include <gtest/gtest.h>

namespace {
// Matches method and path exactly. A log without "requests", such as the empty value of a failed
// call, counts as no match, so a polling caller simply tries again.
bool Logged(const Engine::Json::Value& log, const std::string& method, const std::string& path) {
    if (!log.contains("requests")) return false;
    for (auto& r : log["requests"])
        if (r.value("method", "") == method && r.value("path", "") == path) return true;
    return false;
}
} // namespace

TEST(ChatIntegration, ATextPostedToAChatComesBackAsAChatMessageOnTheSendersSocket) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    auto sender = AppHarness::StandInCall("POST", "/__test/users", R"({"username":"chatter1","coins":1000})");
    auto friendUser = AppHarness::StandInCall("POST", "/__test/users", R"({"username":"chatter2"})");
    ASSERT_TRUE(sender.contains("token"));
    ASSERT_TRUE(friendUser.contains("user"));
    const std::string senderId = sender["user"]["id"];
    const std::string friendId = friendUser["user"]["id"];
    Engine::Json::Value pair{{"a", senderId}, {"b", friendId}};
    AppHarness::StandInCall("POST", "/__test/friends", Engine::Json::Dump(pair));

    AppHarness app;
    // The tokens go in after the constructor has run Start and before the first RunUntil steps a
    // frame.
    Game::Network::Rest::ServiceHandler::SetAccessToken(sender["token"].get<std::string>());
    Game::Network::Rest::ServiceHandler::SetRefreshToken(sender["refreshToken"].get<std::string>());
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Menu"; })) << AppHarness::Scene();
    auto& network = Game::Network::NetworkClient::Instance();
    ASSERT_TRUE(
        app.RunUntil([&] { return network.SocketHandler() && network.SocketHandler()->IsConnected(); }));
    // A connected socket does not yet show that the chat subscription was made, so the server's
    // own log is polled for it. Sending earlier could lose the echo.
    ASSERT_TRUE(
        app.RunUntil([] { return Logged(AppHarness::ServerLog(), "POST", "/api/v1/chats/subscribe"); }));

    Engine::Ref<ChatController> hub(Engine::Scenes::FindFirst<ChatController>());
    ASSERT_TRUE(hub);
    std::vector<ChatController::ChatMessagePacket> received;
    // Added before the send, so the echo cannot arrive unheard.
    hub->OnChatMessage.Add([&](const ChatController::ChatMessagePacket& p) { received.push_back(p); });

    // no chat yet between the two: open one
    auto& chats = network.ServiceHandler()->ChatService();
    auto find = chats.FindFriendChat(friendId);
    ASSERT_TRUE(app.RunUntil([&] { return find.IsCompleted(); }));
    // The failed lookup proves that no chat existed, so the successful OpenDM below is what
    // creates it.
    EXPECT_FALSE(find.Result().Success);
    EXPECT_EQ(find.Result().ErrorCode, "chatNotFound");
    auto dm = chats.OpenDM(friendId);
    ASSERT_TRUE(app.RunUntil([&] { return dm.IsCompleted(); }));
    ASSERT_TRUE(dm.Result().Success);
    const std::string chatId = dm.Result().Data.Id;
    ASSERT_FALSE(chatId.empty());

    hub->SetChatId(chatId);
    // The tags are part of the test: the same characters must come back, neither stripped nor
    // escaped.
    hub->SendTextMessage("hello <b>friend</b>");
    ASSERT_TRUE(app.RunUntil([&] { return !received.empty(); })) << AppHarness::ServerLog().dump();
    const auto& echo = received.front();
    EXPECT_EQ(echo.ChatId, chatId);
    EXPECT_EQ(echo.Text, "hello <b>friend</b>");
    ASSERT_TRUE(echo.Sender.has_value());
    EXPECT_EQ(echo.Sender->Id, senderId);
    EXPECT_EQ(echo.GetChatType(), ChatController::ChatMessagePacket::ChatType::DirectMessage);

    // the history now holds it
    auto history = chats.GetMessages(chatId);
    ASSERT_TRUE(app.RunUntil([&] { return history.IsCompleted(); }));
    ASSERT_TRUE(history.Result().Success);
    // Exactly one entry, with the echo's id, shows that the socket packet and the stored message
    // are the same one.
    ASSERT_EQ(history.Result().Data.Data.size(), 1u);
    EXPECT_EQ(history.Result().Data.Data[0].Id, echo.Id);
}
