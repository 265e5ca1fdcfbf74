#include "AppHarness.h"
#include "Players.h"
#include "engine/net/BeastHttpTransport.h"
#include "engine/net/BeastSocketIoClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "matches/GameDetailsView.h"
#include "matches/GameManagerBase.h"
#include "matches/GameSelectionController.h"
#include "matches/ResultsViews.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

using namespace Engine::Net;
using Players::Account;
using Players::CountRequests;
using Players::NewAccount;
using Players::OpenMenuAs;
using Players::StartLudo;

namespace {

// A second player of the same server, driven over plain HTTP and its own Socket.IO connection.
struct OtherPlayer {
    // Both must be filled in before Open, which copies the token into the header provider; a later
    // change would not reach the socket.
    std::string id, token;
    std::shared_ptr<BeastSocketIoClient> socket;
    bool connected = false;
    std::vector<Engine::Json::Value> starts;

    void Open() {
        socket =
            std::make_shared<BeastSocketIoClient>("wss://127.0.0.1:" + StandIn::Port(), StandIn::CaFile());
        socket->SetHeaderProvider([t = token] { return HttpHeaders{{"authorization", t}}; });
        // The handlers keep a raw pointer to this object, so it must stay at its address once Open
        // has run. They are registered before the socket opens so that no early event is missed.
        socket->OnConnect([this](const std::string&) { connected = true; });
        socket->On("match-started", [this](const nlohmann::ordered_json& p) { starts.push_back(p); });
        socket->Open();
    }
    Engine::Json::Value Call(HttpMethod method, const std::string& path, const std::string& body) {
        return Players::AuthorisedCall(token, method, path, body);
    }
    ~OtherPlayer() {
        // The socket is still null if a test ends before Open was called.
        if (socket) socket->Close();
    }
};

// Starts the Ludo mode of the given index the way a player does: the game's details, then the mode's button.
} // namespace

TEST(Matchmaking, TwoPlayersOfOneModeGetTheSameMatchAndALeaverEndsItForTheOther) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    const Account a = NewAccount("matchplayerA");
    OtherPlayer b;
    {
        const Account acc = NewAccount("matchplayerB");
        b.id = acc.id;
        b.token = acc.token;
    }
    // An empty id would also switch off the user filter in CountRequests, which would then count
    // the requests of both players.
    ASSERT_FALSE(a.id.empty());
    AppHarness app;
    ASSERT_TRUE(OpenMenuAs(app, a)) << AppHarness::Scene();
    b.Open();
    // B hears of the match only through its socket, so it must be connected before anyone queues.
    ASSERT_TRUE(app.RunUntil([&] { return b.connected; }));

    StartLudo(0);
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Ludo"; }));
    // A's request must be in the log before B sends its own, so A is the one already waiting when
    // B joins.
    ASSERT_TRUE(app.RunUntil([&] { return CountRequests("POST", "/api/v1/ludo/match-make", a.id) == 1; }));
    auto queued = b.Call(HttpMethod::Post, "/api/v1/ludo/match-make", R"({"playersRequiredToStart":2})");
    ASSERT_EQ(queued.value("message", ""), "OK") << queued.dump();

    GameManagerBase* manager = nullptr;
    // The app and B's socket learn of the start independently and in no fixed order, so the wait
    // covers both. The manager is looked up again on each poll because it may not exist yet.
    ASSERT_TRUE(app.RunUntil([&] {
        manager = Engine::Scenes::FindFirst<GameManagerBase>();
        return manager && manager->IsMatchStarted() && !b.starts.empty();
    }));
    // A copy, since the id is still needed for the log check after the match scene has been left.
    const std::string matchId = manager->MatchId();
    EXPECT_EQ(b.starts.front().value("id", ""), matchId);
    // Stops the test here on a mismatch, because front() on an empty list would be undefined.
    ASSERT_EQ(manager->OpponentPlayers().size(), 1u);
    EXPECT_EQ(manager->OpponentPlayers().front()->Id, b.id);
    EXPECT_EQ(manager->OpponentPlayers().front()->Info.Username, "matchplayerB");
    bool bSeesA = false;
    for (const auto& u : b.starts.front()["users"])
        if (u.value("id", "") == a.id) bSeesA = true;
    EXPECT_TRUE(bSeesA);
    EXPECT_FALSE(manager->StartedWithBot());

    // B leaves: A is left alone and ends the match here with its results panel
    auto left = b.Call(HttpMethod::Post, "/api/v1/matches/" + matchId + "/leave", "");
    ASSERT_EQ(left.value("message", ""), "OK") << left.dump();
    ASSERT_TRUE(app.RunUntil([&] { return manager->IsMatchOver(); }));
    auto* results = Engine::Scenes::FindFirst<TwoPlayerResultsView>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->resultText->GetText(), "You won!");

    // after the end the return button goes to the menu at once, which opens the games tab
    results->returnToMenuBtn->OnClick().Invoke();
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Menu"; }));
    ASSERT_TRUE(app.RunUntil([] { return !SaveManager::Get<bool>("move_to_games_list"); }));
    // Both players post to this same path, so the filter on A's id is what keeps B's earlier leave
    // out of the count.
    ASSERT_TRUE(app.RunUntil(
        [&] { return CountRequests("POST", "/api/v1/matches/" + matchId + "/leave", a.id) == 1; }));
}

TEST(Matchmaking, ALonePlayerGetsABotMatchFromTheServer) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    const Account a = NewAccount("loneplayer");
    AppHarness app;
    ASSERT_TRUE(OpenMenuAs(app, a)) << AppHarness::Scene();
    StartLudo(0);
    GameManagerBase* manager = nullptr;
    ASSERT_TRUE(app.RunUntil(
        [&] {
            manager = Engine::Scenes::FindFirst<GameManagerBase>();
            return manager && manager->IsMatchStarted();
        },
        20));
    EXPECT_TRUE(manager->StartedWithBot());
    // The fallback shows in the log as one withdrawal from the queue and one request for a bot
    // match, both from this player.
    EXPECT_EQ(CountRequests("DELETE", "/api/v1/ludo/match-make", a.id), 1);
    EXPECT_EQ(CountRequests("POST", "/api/v1/ludo/match-make/with-bot", a.id), 1);
    ASSERT_EQ(manager->Users().size(), 2u);
    EXPECT_EQ(manager->Users()[0]->Id, a.id);
    // Searching backwards from position 0 can match only at the very start: "Bot 7" gives 0, while
    // "A Bot 7" gives npos.
    EXPECT_EQ(manager->Users()[1]->Id.rfind("Bot ", 0), 0u);
}
