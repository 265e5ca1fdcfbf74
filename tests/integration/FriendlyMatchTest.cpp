/*
 * Takes a friendly match from invitation to start with two players and one app. The app first runs
 * as A, who opens the chat with B and starts the match. It is then shut down and started again as
 * B, who joins from the invitation row. Meanwhile A is represented by a separate socket that
 * records match starts, so both sides can be checked against the match id stored in the
 * invitation.
 */
#include "AppHarness.h"
#include "Players.h"
#include "engine/localization/Localization.h"
#include "engine/net/BeastSocketIoClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/DataHolder.h"
#include "matches/FriendlyGameController.h"
#include "matches/GameManagerBase.h"
#include "social/ChatService.h"
#include "social/FriendChatController.h"
#include "social/FriendChatView.h"
#include "social/InviteToMatchView.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

using namespace Engine::Net;

namespace {

struct Player {
    std::string id, token, refresh, name;
};

// The name is spliced into the JSON text as it stands, so it must not contain quotes or
// backslashes.
Player NewPlayer(const std::string& name) {
    auto made =
        AppHarness::StandInCall("POST", "/__test/users", R"({"username":")" + name + R"(","coins":1000})");
    return {made["user"].value("id", ""), made.value("token", ""), made.value("refreshToken", ""), name};
}

bool OpenMenuAs(AppHarness& app, const Player& p) {
    return Players::OpenMenuAs(app, Players::Account{p.id, p.token, p.refresh});
}

// The player's own socket, kept open while the app runs as someone else.
struct Listener {
    // Held through a pointer by the test, because the handlers below capture this and a Listener
    // must therefore not move.
    std::shared_ptr<BeastSocketIoClient> socket;
    bool connected = false;
    std::vector<Engine::Json::Value> starts;
    explicit Listener(const std::string& token) {
        socket =
            std::make_shared<BeastSocketIoClient>("wss://127.0.0.1:" + StandIn::Port(), StandIn::CaFile());
        // The token is captured by value, since the provider may run after the constructor's
        // reference argument has gone.
        socket->SetHeaderProvider([token] { return HttpHeaders{{"authorization", token}}; });
        socket->OnConnect([this](const std::string&) { connected = true; });
        socket->On("match-started", [this](const nlohmann::ordered_json& p) { starts.push_back(p); });
        // Opened last, so the header and both handlers are in place before the server can answer.
        socket->Open();
    }
    ~Listener() { socket->Close(); }
};

// Returns null when the scene has no chat controller, or when the view is not ready within
// RunUntil's default 20 seconds.
FriendChatView* OpenChatWith(AppHarness& app, const std::string& username) {
    auto* chat = Engine::Scenes::FindFirst<FriendChatController>();
    if (!chat) return nullptr;
    chat->OpenChatPanel(username);
    // Frames run during the wait and may destroy the controller. The Ref then tests false, where
    // the raw pointer would dangle.
    Engine::Ref<FriendChatController> ref(*chat);
    if (!app.RunUntil([&] { return ref && !ref->IsPending() && ref->View(); })) return nullptr;
    return ref->View();
}

std::vector<InviteToMatchView*> Invitations(FriendChatView& view) {
    return view.chatsHolder->GetComponentsInChildren<InviteToMatchView>();
}

} // namespace

TEST(FriendlyMatchIntegration, AFriendlyMatchStartedFromTheDirectChatIsJoinedFromTheInvitationRow) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    const Player a = NewPlayer("friendlyA");
    const Player b = NewPlayer("friendlyB");
    ASSERT_FALSE(a.id.empty());
    ASSERT_FALSE(b.id.empty());
    AppHarness::StandInCall("POST", "/__test/friends",
                            Engine::Json::Dump(Engine::Json::Value{{"a", a.id}, {"b", b.id}}));

    // These outlive the first app: the ids are compared again while the app runs as B, and A's
    // socket has to stay open across the change.
    std::string chatId, inviteId, matchId;
    std::unique_ptr<Listener> aSocket;
    {
        // A opens the direct chat with B and starts a friendly Ludo match from the chat's panel
        AppHarness app;
        ASSERT_TRUE(OpenMenuAs(app, a)) << AppHarness::Scene();
        auto* view = OpenChatWith(app, b.name);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->friendName->ShownText(), b.name);
        auto* hub = Engine::Scenes::FindFirst<ChatController>();
        ASSERT_TRUE(hub && hub->CurrentChatId());
        chatId = *hub->CurrentChatId();
        auto* panel = view->GameObject().GetComponentInChildren<FriendlyGameView>(true);
        // The panel fills its list of games while frames run, so the first entry is touched only
        // after the list is non-empty.
        ASSERT_TRUE(app.RunUntil([&] { return !panel->Instances().empty(); }));
        auto* ludo = panel->Instances().front().Get();
        // The test taps the first entry without searching, so it first asserts that this entry is
        // the wanted game.
        ASSERT_EQ(ludo->GetGameInfo()->ServerId(), "MENCH");
        ludo->GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
        // Checked with no frame in between, so the tap itself must store the friend's name.
        EXPECT_EQ(SaveManager::Get<std::string>("last_chat_user"), b.name);
        ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Ludo"; }));

        // the invitation goes into that chat
        Engine::Json::Value history;
        ASSERT_TRUE(app.RunUntil(
            [&] {
                // Asks the server with B's token instead of reading A's screen, which shows that
                // the invitation is visible to the player who must answer it. Each pass repeats
                // the request, and history keeps the last answer for the checks below.
                history = Players::AuthorisedCall(b.token, HttpMethod::Get,
                                                  "/api/v1/chats/messages/" + chatId + "/user", "");
                return history.contains("data") && history["data"].contains("data") &&
                       !history["data"]["data"].empty();
            },
            20));
        const auto& invite = history["data"]["data"][0];
        ASSERT_TRUE(invite["match"].is_object()) << invite.dump();
        EXPECT_EQ(invite["match"].value("status", ""), "PENDING");
        EXPECT_EQ(invite["sender"].value("id", ""), a.id);
        inviteId = invite.value("id", "");
        matchId = invite["match"].value("id", "");
        // A stays in the match through its own socket while the app becomes B
        aSocket = std::make_unique<Listener>(a.token);
        // This wait belongs inside the block: it needs the first app's frames, and that app ends
        // at the closing brace. A is connected before then.
        ASSERT_TRUE(app.RunUntil([&] { return aSocket->connected; }));
    }

    // The first app was destroyed at the end of the block, so this one runs alone. It was given no
    // directory and so starts in a new one, without A's saved values.
    AppHarness app;
    ASSERT_TRUE(OpenMenuAs(app, b)) << AppHarness::Scene();
    auto* view = OpenChatWith(app, a.name);
    ASSERT_NE(view, nullptr);
    Engine::Ref<FriendChatView> viewRef(*view);
    ASSERT_TRUE(app.RunUntil([&] { return viewRef && !Invitations(*viewRef).empty(); }));
    auto rows = Invitations(*viewRef);
    ASSERT_EQ(rows.size(), 1u);
    // Ties the row on B's screen to the invitation that was read from the server earlier.
    EXPECT_EQ(rows[0]->Id(), inviteId);
    EXPECT_EQ(rows[0]->GameObject().Name(), "OthersInviteToMatch");
    EXPECT_TRUE(rows[0]->JoinButton()->IsInteractable());
    std::shared_ptr<GameInfo> ludo;
    // Fills ludo, whose localized name goes into both expected texts here and in the check of the
    // running match.
    ASSERT_TRUE(DataHolder::Instance().gamesSO->GetGameInfoByServerId("MENCH", ludo));
    EXPECT_EQ(rows[0]->messageText->GetText(),
              Engine::L10n::Localization::GetString("Friends_UI", "CUM_PLAY_THIS_GAME",
                                                    ludo->GetLocalizedDisplayName()));

    // B taps it: both get the start of that match
    rows[0]->JoinButton()->OnClick().Invoke();
    GameManagerBase* manager = nullptr;
    ASSERT_TRUE(app.RunUntil(
        [&] {
            // The manager is looked up again on each pass, because it may not exist until the
            // match scene has loaded. The last pointer found stays in manager for the checks after
            // the wait. The condition also needs A's socket to have heard a start, so one side
            // alone is not enough.
            manager = Engine::Scenes::FindFirst<GameManagerBase>();
            return manager && manager->IsMatchStarted() && !aSocket->starts.empty();
        },
        20));
    // Both ids must equal the invitation's match id. Two starts alone would not prove that B
    // joined A's match and not another one.
    EXPECT_EQ(manager->MatchId(), matchId);
    EXPECT_EQ(aSocket->starts.front().value("id", ""), matchId);
    EXPECT_FALSE(manager->StartedWithBot());
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_user"), a.name);

    // the invitation, refreshed, now shows the match under way with a disabled button
    auto& chats = Game::Network::NetworkClient::Instance().ServiceHandler()->ChatService();
    auto fetch = chats.GetMessageById(inviteId);
    ASSERT_TRUE(app.RunUntil([&] { return fetch.IsCompleted(); }));
    ASSERT_TRUE(fetch.Result().Success);
    // A new row is built from the template and given the refetched message, so this check does not
    // depend on the earlier row or on an open chat panel.
    auto& row = Engine::Instantiate<InviteToMatchView>(Engine::Templates::Get("OthersInviteToMatch"));
    row.Setup(fetch.Result().Data, ludo);
    EXPECT_FALSE(row.JoinButton()->IsInteractable());
    EXPECT_EQ(row.messageText->GetText(),
              Engine::L10n::Localization::GetString("Friends_UI", "CUM_PLAY_THIS_GAME_PROGRESS",
                                                    ludo->GetLocalizedDisplayName()));
}
