/*
 * Checks ChatController as the hub between the chat socket, the REST chat calls and the open
 * panels. Messages are emitted on the fake socket, the hub relays them to its event and to the
 * panels of the same chat, and the tests read the rows, sounds and requests that follow. TestPanel
 * stands for a chat screen and builds its rows from the chat templates. AwaitUpdate is a coroutine
 * that records how far a refetch got, which the tests on failures and on destroyed owners depend
 * on.
 */
#include "social/ChatController.h"
#include "SocialFixture.h"
#include "engine/core/Scenes.h"
#include "scenes/ChatTemplates.h"
#include "social/ChatMessageRows.h"
#include "social/MessageInstanceView.h"
#include "engine/json/Json.h"

using Engine::Net::HttpMethod;
using ChatMessagePacket = ChatController::ChatMessagePacket;
using DeleteMessageResponse = ChatController::DeleteMessageResponse;

namespace {

// A chat panel as the chat screens build theirs: one row per message of its chat, found again by id.
class TestPanel : public Engine::Behaviour, public IChatPanel {
public:
    std::string chatId;
    Engine::Ref<Engine::SceneObject> holder;
    ChatMessageRows rows;
    // Counts the delete notices received, including those for messages that have no row here.
    int deletes = 0;

    std::string PanelChatId() const override { return chatId; }
    void OnChatMessage(const ChatMessagePacket& packet) override {
        // A message that arrives twice is listed once; the message id decides.
        if (rows.Contains(packet.Id)) return;
        auto& row = Engine::Instantiate<MessageInstanceView>(
            Engine::Templates::Get(packet.IsMine() ? "MyMessageInstance" : "OthersMessageInstance"),
            holder.Get());
        // Setup gives the row the id of its packet, and that id is how Contains and Delete find
        // the row later.
        row.Setup(packet);
        rows.Add(row);
    }
    void OnChatDeleteMessage(const DeleteMessageResponse& packet) override {
        ++deletes;
        rows.Delete(packet);
    }
    // The texts of the rows under the holder, in order.
    std::vector<std::string> Texts() const {
        // Reads the scene tree and not the rows list, so the result is what the holder really
        // contains.
        std::vector<std::string> out;
        for (auto* row : holder->GetComponentsInChildren<MessageInstanceView>())
            out.push_back(row->messageText->ShownText());
        return out;
    }
};

struct ChatControllerTest : SocialFixture {
    ChatController* hub = nullptr;

    void SetUp() override {
        SocialFixture::SetUp();
        // The panel and the tests instantiate their rows from these templates, so they have to be
        // registered first.
        Builders::RegisterChatTemplates();
        hub = &Engine::SceneObject::Create("ChatController").AddComponent<ChatController>();
        engine.Step();
    }
    // Fills in the holder and the chat id before AddPanel, so the hub never sees a half-built
    // panel. An empty chat id stands for a panel that does not know its chat yet.
    TestPanel& OpenPanel(const std::string& chatId) {
        auto& object = Engine::SceneObject::CreateUi("Panel");
        auto& panel = object.AddComponent<TestPanel>();
        panel.holder = Engine::SceneObject::CreateUi("chatsHolder", &object);
        panel.chatId = chatId;
        hub->AddPanel(panel);
        return panel;
    }
    // Emits on the socket the fixture started with and runs one step so that the message is
    // delivered. After a socket reload this is no longer the hub's socket.
    void Push(const Engine::Json::Value& message) {
        socket->Emit("chat-message", message);
        engine.Step();
    }
    static Engine::Json::Value Deleted(const std::string& id) {
        return Engine::Json::Value{{"messageId", id}};
    }
};

// Leaves a trace in seen: "fresh+done" when the callback ran and the await returned, "+done" when
// only the await returned, and an empty string when the flow was dropped before either. The string
// is shared, so the test can read it after the coroutine frame is gone. The message is taken by
// value because a coroutine can outlive its caller's variables.
Engine::Task<> AwaitUpdate(ChatController* hub, ChatMessagePacket message,
                           std::shared_ptr<std::string> seen) {
    // no temporaries in the awaited expression: the callback and the task are locals of the frame
    std::function<void(const ChatMessagePacket&)> onUpdate = [seen](const ChatMessagePacket& fresh) {
        *seen = fresh.Text;
    };
    auto update = hub->UpdateMessage(std::move(message), std::move(onUpdate));
    co_await update;
    *seen += "+done";
}

} // namespace

TEST_F(ChatControllerTest, EveryMessageIsRelayedAndOnlyOtherPlayersMessagesPlayTheReceivedSound) {
    std::vector<std::string> relayed;
    hub->OnChatMessage.Add([&](const ChatMessagePacket& p) { relayed.push_back(p.Id); });
    Push(Message("m1", "chat-B", "u-2", "from a friend")); // no panel open: still relayed, still heard
    EXPECT_EQ(Plays("message_came"), 1);
    // The sender id "me" is the player's own, so the echo is relayed but makes no received sound.
    Push(Message("m2", "chat-A", "me", "my own echo"));
    EXPECT_EQ(Plays("message_came"), 1);
    auto noSender = Message("m3", "chat-A", "x", "system");
    // IsMine is false without a sender, so that test alone would let this message play the sound.
    // The hub also has to find a sender, and it must not fail on the null one.
    noSender["sender"] = nullptr;
    Push(noSender);
    EXPECT_EQ(Plays("message_came"), 1);
    EXPECT_EQ(relayed, (std::vector<std::string>{"m1", "m2", "m3"}));
    EXPECT_EQ(Plays("message_sent"), 0);
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(ChatControllerTest, AnOpenPanelGetsTheMessagesOfItsOwnChatOnly) {
    auto& panel = OpenPanel("chat-A");
    auto& waiting = OpenPanel(""); // its chat is not known yet
    Push(Message("m1", "chat-B", "u-2", "for another chat"));
    EXPECT_TRUE(panel.Texts().empty());
    EXPECT_EQ(Plays("message_came"), 1); // the sound does not depend on the panel
    Push(Message("m2", "chat-A", "u-2", "for this chat"));
    EXPECT_EQ(panel.Texts(), (std::vector<std::string>{"for this chat"}));
    // The empty chat id of this panel matches no message, not even while other chats are active.
    EXPECT_TRUE(waiting.Texts().empty());
    // a panel that is removed gets nothing more
    hub->RemovePanel(panel);
    Push(Message("m3", "chat-A", "u-2", "after closing"));
    // The removed panel still exists, so its rows can be read; the 1 is the message that came
    // before the removal.
    EXPECT_EQ(panel.Texts().size(), 1u);
}

TEST_F(ChatControllerTest, ADeleteRemovesTheListedRowOfThatMessageOnly) {
    auto& panel = OpenPanel("chat-A");
    Push(Message("m1", "chat-A", "u-2", "first"));
    Push(Message("m2", "chat-A", "u-2", "second"));
    Push(Message("m2", "chat-A", "u-2", "second")); // listed once
    // an in-match bubble carries no message id
    auto& bubble = Engine::Instantiate<MessageInstanceView>(Engine::Templates::Get("OthersMessageInstance"),
                                                            panel.holder.Get());
    Game::Network::Socket::Match::Models::InGameChatMessagePacket line;
    line.Content = "bubble";
    // This overload takes the in-match line, which has no id to give to the row.
    bubble.Setup(line);
    panel.rows.Add(bubble);
    ASSERT_EQ(panel.Texts(), (std::vector<std::string>{"first", "second", "bubble"}));

    // The steps run in order on the same panel, and left is what remains after each. The empty id
    // must not match the bubble, which has no id of its own. The second "m1" shows that a repeated
    // delete changes nothing.
    const struct {
        const char* messageId;
        std::vector<std::string> left;
    } steps[] = {
        {"unknown", {"first", "second", "bubble"}},
        {"", {"first", "second", "bubble"}},
        {"m1", {"second", "bubble"}},
        {"m1", {"second", "bubble"}},
        {"m2", {"bubble"}},
    };
    int deletes = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.messageId);
        socket->Emit("chat-delete-message", Deleted(step.messageId));
        engine.Step();
        // A delete notice names a message but no chat, so the panel is told of all five, also when
        // it has no such row.
        EXPECT_EQ(panel.deletes, ++deletes);
        EXPECT_EQ(panel.Texts(), step.left);
    }
    // The row list shrinks together with the scene tree: only the bubble is left in both.
    EXPECT_EQ(panel.rows.Count(), 1u);
}

TEST_F(ChatControllerTest, ASentTextIsShownOnlyWhenTheServerEchoesIt) {
    auto& panel = OpenPanel("chat-A");
    engine.Http().When(HttpMethod::Post, "/api/v1/chats/subscribe");
    engine.Http().When(HttpMethod::Post, "/api/v1/chats/messages/text");
    // The fixture may have subscribed already, so the test compares with the count taken here.
    const size_t subscribes = engine.Http().RequestsTo("/api/v1/chats/subscribe").size();
    hub->SetChatId("chat-A");
    // Setting the chat also saves its id at once, before any request is answered.
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_id"), "chat-A");
    hub->SendTextMessage("  hello <b>you</b>  ");
    engine.Step(3);
    ASSERT_EQ(engine.Http().RequestsTo("/api/v1/chats/subscribe").size(), subscribes + 1);
    auto texts = engine.Http().RequestsTo("/api/v1/chats/messages/text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].body, R"({"chatId":"chat-A","text":"  hello <b>you</b>  "})"); // passed on unchanged
    // The sound belongs to sending. The row does not: it waits for the server's echo.
    EXPECT_EQ(Plays("message_sent"), 1);
    EXPECT_TRUE(panel.Texts().empty());
    Push(Message("m1", "chat-A", "me", "  hello <b>you</b>  "));
    EXPECT_EQ(panel.Texts(), (std::vector<std::string>{"  hello <b>you</b>  "}));
    // The echo is the player's own message, so it is listed without the received sound.
    EXPECT_EQ(Plays("message_came"), 0);
    auto* row = panel.holder->GetComponentInChildren<MessageInstanceView>();
    EXPECT_EQ(row->GameObject().Name(), "MyMessageInstance");
}

TEST_F(ChatControllerTest, WithoutACurrentChatSendingDoesNothingAndTheLastChatIdStays) {
    // No chat has been set yet, so this text is dropped. It is one of three attempts that must
    // send nothing.
    hub->SendTextMessage("hi");
    engine.Http().When(HttpMethod::Post, "/api/v1/chats/subscribe");
    const size_t subscribes = engine.Http().RequestsTo("/api/v1/chats/subscribe").size();
    hub->SetChatId("chat-A");
    hub->SetChatId("chat-B");
    EXPECT_EQ(hub->CurrentChatId(), "chat-B");
    hub->ClearChatId();
    EXPECT_FALSE(hub->CurrentChatId().has_value());
    hub->SendTextMessage("hi");
    // An empty id counts as no chat for sending, but it is still set and saved like any other.
    hub->SetChatId("");
    hub->SendTextMessage("hi");
    engine.Step(3);
    EXPECT_TRUE(engine.Http().RequestsTo("/api/v1/chats/messages/text").empty());
    EXPECT_EQ(Plays("message_sent"), 0);
    // One subscribe for each of the three SetChatId calls so far: chat-A, chat-B and the empty id.
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/chats/subscribe").size(), subscribes + 3);
    hub->ClearChatId();
    // The empty id replaced chat-B in the save, and ClearChatId did not touch it.
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_id"), "");
    hub->SetChatId("chat-C");
    hub->ClearChatId();
    // Clearing forgets only the current chat; the saved id stays for later use.
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_id"), "chat-C");
}

TEST_F(ChatControllerTest, PlayersTextsAndNamesAreShownLiterally) {
    auto& panel = OpenPanel("chat-A");
    // Both the text and the name hold what rich text would read as tags. They have to appear as
    // typed, so no sprite may be made from them.
    auto message = Message("m1", "chat-A", "u-2", "<sprite index=1>");
    message["sender"]["username"] = "a<b>c";
    Push(message);
    auto* row = panel.holder->GetComponentInChildren<MessageInstanceView>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->messageText->ShownText(), "<sprite index=1>");
    EXPECT_TRUE(row->messageText->Sprites().empty());
    EXPECT_EQ(row->usernameText->ShownText(), "a<b>c");
    EXPECT_EQ(row->Id(), "m1");
    EXPECT_EQ(row->GameObject().Name(), "OthersMessageInstance");
}

// The await returns in all the cases, so callers cannot take its return as success; only the
// callback tells that.
TEST_F(ChatControllerTest, UpdateMessageCallsBackWithTheFreshMessageOnlyOnSuccess) {
    const struct {
        const char* name;
        int status;
        std::string body;
        std::string seen;
    } cases[] = {
        {"success", 200, Envelope(R"({"id":"inv-1","text":"fresh"})"), "fresh+done"},
        {"refused", 403, R"({"message":"notParticipant","data":null})", "+done"},
        {"not an envelope", 200, "<html>oops</html>", "+done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the answer of the previous case, so each case runs on its own script alone.
        engine.Http().ClearScripts();
        engine.Http().When(HttpMethod::Get, "/api/v1/chats/messages/inv-1").Reply(c.status, c.body);
        // Only the id is filled in. A text in the result can therefore come only from the fetched
        // message.
        ChatMessagePacket stale;
        stale.Id = "inv-1";
        auto seen = std::make_shared<std::string>();
        Engine::StartFlow(*hub, AwaitUpdate(hub, stale, seen));
        engine.Step(3);
        EXPECT_EQ(*seen, c.seen);
    }
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(ChatControllerTest, LateAnswersAfterTheirOwnerIsGoneChangeNothing) {
    // A held request gets no answer until ReleaseHeld, which leaves time to destroy the objects
    // that wait for it.
    engine.Http().When(HttpMethod::Get, "/api/v1/chats/messages/inv-1").Hold();
    engine.Http().When(HttpMethod::Post, "/api/v1/chats/subscribe");
    engine.Http().When(HttpMethod::Post, "/api/v1/chats/messages/text").Hold();
    // a row that refetches its invitation, then is destroyed while the answer is held
    auto& rowObject = Engine::SceneObject::Create("InviteRow");
    auto& row = rowObject.AddComponent<Engine::Behaviour>();
    ChatMessagePacket stale;
    stale.Id = "inv-1";
    auto seen = std::make_shared<std::string>();
    // The flow belongs to the row and not to the hub, so it has to end with the row.
    Engine::StartFlow(row, AwaitUpdate(hub, stale, seen));
    // a panel that closes while messages still come
    auto& panel = OpenPanel("chat-A");
    Push(Message("m1", "chat-A", "u-2", "before"));
    hub->SetChatId("chat-A");
    hub->SendTextMessage("in flight");
    // Lets the requests go out first; the point of the test is an answer that is still on its way.
    engine.Step();
    Engine::Destroy(rowObject);
    // Destroyed without RemovePanel, so the hub has to notice by itself that the panel is gone
    // when the next message and the delete arrive.
    Engine::Destroy(panel.GameObject());
    engine.Step();
    engine.Http().ReleaseHeld(200, Envelope(R"({"id":"inv-1","text":"fresh"})"));
    Push(Message("m2", "chat-A", "u-2", "after"));
    socket->Emit("chat-delete-message", Deleted("m1"));
    engine.Step(3);
    // Not even "+done" was written: the code after the await did not run once the row was
    // destroyed.
    EXPECT_EQ(*seen, "");
    EXPECT_EQ(engine.UnhandledCount(), 0);

    // the hub itself goes while its fetch is held
    engine.Http().When(HttpMethod::Get, "/api/v1/chats/messages/inv-2").Hold();
    stale.Id = "inv-2";
    auto& caller = Engine::SceneObject::Create("Caller").AddComponent<Engine::Behaviour>();
    // Now the caller lives on and the hub goes. The await must not return into a hub that no
    // longer exists, so seen stays empty again.
    Engine::StartFlow(caller, AwaitUpdate(hub, stale, seen));
    hub->SendTextMessage("also in flight");
    engine.Step();
    // A text is also in flight here, so both kinds of answer arrive after the hub is gone.
    Engine::Destroy(hub->GameObject());
    engine.Step();
    engine.Http().ReleaseHeld(200, Envelope(R"({"id":"inv-2","text":"fresh"})"));
    Push(Message("m3", "chat-A", "u-2", "nobody listens"));
    engine.Step(3);
    EXPECT_EQ(*seen, "");
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(ChatControllerTest, AReopenedSocketStillReachesTheHub) {
    std::vector<std::string> relayed;
    hub->OnChatMessage.Add([&](const ChatMessagePacket& p) { relayed.push_back(p.Id); });
    Game::Network::NetworkClient::Instance().ReloadSocket();
    auto* reopened = engine.LastSocket();
    // Without a new socket the rest would only test the old connection again.
    ASSERT_NE(reopened, socket);
    engine.Http().When(HttpMethod::Post, "/api/v1/chats/subscribe");
    reopened->Connect();
    engine.Step(2);
    // Emitted on the reopened socket directly, because Push still uses the first one.
    reopened->Emit("chat-message", Message("m1", "chat-A", "u-2", "hi"));
    engine.Step();
    EXPECT_EQ(relayed, (std::vector<std::string>{"m1"}));
}
