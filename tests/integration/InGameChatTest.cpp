/*
 * Plays a Ludo match between the app and a second player who exists only as REST calls and a
 * socket, and checks that chat lines and a friend request get from one side to the other. The app
 * is driven through its UI, with each action waited for until it is done, while the second
 * player's socket handlers just record what arrives. The second player has to be connected before
 * matchmaking starts, and the app queues first. Each result is then compared on screen, in the
 * server's request log and at the other player.
 */
#include "AppHarness.h"
#include "Players.h"
#include "engine/net/BeastSocketIoClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTree.h"
#include "matches/GameDetailsView.h"
#include "matches/GameManagerBase.h"
#include "matches/GameSelectionController.h"
#include "matches/InGameChatView.h"
#include "social/MessageInstanceView.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

using namespace Engine::Net;
using Players::Account;
using Players::CountRequests;
using Players::StartLudo;

namespace {

// The second player of the match: plain HTTP and its own Socket.IO connection.
struct OtherPlayer {
    // Must be filled in before Open, which copies the token out of it.
    Account account;
    std::shared_ptr<BeastSocketIoClient> socket;
    bool connected = false;
    bool started = false;
    // The chat messages relayed to this player, in order of arrival, the opponent's included.
    std::vector<Engine::Json::Value> lines;

    // All handlers are set before the socket opens, so no early event is missed. They hold a
    // pointer to this object, which therefore must not be copied or moved while the socket is in
    // use.
    void Open() {
        socket =
            std::make_shared<BeastSocketIoClient>("wss://127.0.0.1:" + StandIn::Port(), StandIn::CaFile());
        socket->SetHeaderProvider([t = account.token] { return HttpHeaders{{"authorization", t}}; });
        socket->OnConnect([this](const std::string&) { connected = true; });
        socket->On("match-started", [this](const nlohmann::ordered_json&) { started = true; });
        socket->On("send-chat-message", [this](const nlohmann::ordered_json& p) { lines.push_back(p); });
        socket->Open();
    }
    Engine::Json::Value Call(HttpMethod method, const std::string& path, const std::string& body) {
        return Players::AuthorisedCall(account.token, method, path, body);
    }
    ~OtherPlayer() {
        // The socket is null when Open was never called, for instance after an assertion ended the
        // test early.
        if (socket) socket->Close();
    }
};

// Resolves the path afresh on each call. The result is empty while nothing matches, so polling
// callers test it before use.
Engine::Ref<Engine::SceneObject> Find(const std::string& path) {
    return Engine::Ui::UiTree::Resolve(path).object;
}

// Runs the app until the action is done. True needs both: finished within the time limit and
// successful.
bool Do(AppHarness& app, Engine::Ui::UiAction action) {
    return app.RunUntil([&] { return action.IsDone(); }) && action.Succeeded();
}

std::vector<std::string> ChatLines() {
    std::vector<std::string> out;
    auto* view = Engine::Scenes::FindFirst<InGameChatView>();
    if (!view || !view->chatsHolder) return out;
    // Each row is given as its object's name and its text, such as "InGameOtherMessage: hi A". The
    // name tells which template the row was made from, and so whose line it is. Rows being
    // destroyed are left out.
    for (const auto& child : view->chatsHolder->Children())
        if (auto* row = child->GetComponent<MessageInstanceView>(); row && !child->IsDestroying())
            out.push_back(child->Name() + ": " + row->messageText->ShownText());
    return out;
}

} // namespace

TEST(InGameChat, ALineShowsOnlyOnceRelayedAndAFriendRequestReachesTheOtherPlayer) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    const Account a = Players::NewAccount("chatplayerA");
    OtherPlayer b;
    b.account = Players::NewAccount("chatplayerB");
    ASSERT_FALSE(a.id.empty());
    ASSERT_FALSE(b.account.id.empty());
    AppHarness app;
    ASSERT_TRUE(Players::OpenMenuAs(app, a)) << AppHarness::Scene();
    b.Open();
    // The match start is announced over the socket, so the second player must be listening before
    // anyone queues.
    ASSERT_TRUE(app.RunUntil([&] { return b.connected; }));

    StartLudo();
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Ludo"; }));
    // Waits until the app's own request is logged, so that the app is in the queue before the
    // second player joins and completes the pair.
    ASSERT_TRUE(app.RunUntil([&] { return CountRequests("POST", "/api/v1/ludo/match-make", a.id) == 1; }));
    auto queued = b.Call(HttpMethod::Post, "/api/v1/ludo/match-make", R"({"playersRequiredToStart":2})");
    ASSERT_EQ(queued.value("message", ""), "OK") << queued.dump();
    GameManagerBase* manager = nullptr;
    ASSERT_TRUE(app.RunUntil([&] {
        // Looked up again on each poll, because the manager may not exist yet. Both sides must
        // have seen the start before the test goes on.
        manager = Engine::Scenes::FindFirst<GameManagerBase>();
        return manager && manager->IsMatchStarted() && b.started;
    }));
    const std::string matchId = manager->MatchId();
    ASSERT_TRUE(app.RunUntil([] {
        auto o = Find("inGameChat/viewBase/messageInputField");
        return o && Engine::Ui::UiTree::IsShown(*o);
    }));

    // the app's line goes out trimmed and shows once the server has relayed it
    ASSERT_TRUE(Do(app, Engine::Ui::UiInput::Type(Find("messageInputField"), "  good luck  ")));
    ASSERT_TRUE(Do(app, Engine::Ui::UiInput::Submit(Find("messageInputField"))));
    EXPECT_TRUE(ChatLines().empty());
    ASSERT_TRUE(app.RunUntil([&] { return !ChatLines().empty(); }));
    // Comparing the whole list also proves that the sender's line shows once, not once from typing
    // and again from the relay.
    EXPECT_EQ(ChatLines(), (std::vector<std::string>{"InGameMyMessage: good luck"}));
    EXPECT_EQ(CountRequests("POST", "/api/v1/matches/" + matchId + "/chat/messages", a.id), 1);
    ASSERT_TRUE(app.RunUntil([&] { return !b.lines.empty(); }));
    EXPECT_EQ(b.lines[0].value("content", ""), "good luck");
    // The relayed line carries its sender's account, which is how the receiver can tell whose it
    // is.
    EXPECT_EQ(b.lines[0]["user"].value("id", ""), a.id);

    // the other player's line uses the other template
    auto said =
        b.Call(HttpMethod::Post, "/api/v1/matches/" + matchId + "/chat/messages", R"({"content":"hi A"})");
    ASSERT_EQ(said.value("message", ""), "OK") << said.dump();
    // The first line must stay, so the new one is awaited as the second entry and read at index 1.
    ASSERT_TRUE(app.RunUntil([&] { return ChatLines().size() == 2; }));
    EXPECT_EQ(ChatLines()[1], "InGameOtherMessage: hi A");

    // a friend request from the other player's panel
    ASSERT_TRUE(Do(app, Engine::Ui::UiInput::Click(Find("player1/friendRequestToggleBtn"))));
    ASSERT_TRUE(app.RunUntil([] {
        auto o = Find("player1/friendRequestPopOut/sendFriendRequestBtn");
        return o && Engine::Ui::UiTree::IsShown(*o);
    }));
    ASSERT_TRUE(
        Do(app, Engine::Ui::UiInput::Click(Find("player1/friendRequestPopOut/sendFriendRequestBtn"))));
    ASSERT_TRUE(app.RunUntil([] {
        auto o = Find("player1/friendRequestSentText");
        return o && Engine::Ui::UiTree::IsShown(*o);
    }));
    EXPECT_EQ(CountRequests("POST", "/api/v1/friends/requests", a.id), 1);
    // Asked as the second player, so it shows that the request reached the right account and not
    // just that the app sent it.
    auto requests = b.Call(HttpMethod::Get, "/api/v1/friends/requests", "");
    ASSERT_TRUE(requests.contains("data") && requests["data"].is_array()) << requests.dump();
    ASSERT_EQ(requests["data"].size(), 1u) << requests.dump();
    EXPECT_EQ(requests["data"][0]["requester"].value("id", ""), a.id);
    EXPECT_EQ(requests["data"][0]["requestee"].value("id", ""), b.account.id);
}
