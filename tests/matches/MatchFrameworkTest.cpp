/*
 * Plays matches through the game manager: a test enters a game scene, sends the server's events
 * over the socket and checks users, panels, coins and recorded requests. The usual path runs from
 * a matchmaking request over match-started, turns and leaves to an end report from this client,
 * which the server answers with match-ended carrying coins and experience. When no opponent
 * appears, a timed fallback cancels the search and asks for a bot match, and several tests place
 * an event in the middle of that exchange. The search goes out as the scene starts, so a reply to
 * it has to be scripted before EnterGame.
 */
#include "MatchFixture.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/ConfirmPopup.h"
#include "games/shared/OnlineGameManager.h"
#include "matches/GameManagerBaseView.h"
#include "matches/ResultsViews.h"
#include "engine/json/Json.h"

#include <set>

using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;

namespace {

const char* OK = R"({"message":"OK","data":true})";

class Framework : public MatchFixture {
protected:
    // word is the game's part of the path and can differ from its server id: MENCH uses "ludo".
    // The leave and end routes are scripted for match m1 alone, so a test with another match id
    // adds its own script.
    void ScriptServer(const std::string& word = "ludo") {
        auto& http = engine.Http();
        http.When(HttpMethod::Post, "/api/v1/" + word + "/match-make").Reply(200, OK);
        http.When(HttpMethod::Delete, "/api/v1/" + word + "/match-make").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/" + word + "/match-make/with-bot")
            .Reply(200, R"({"message":"OK","data":{}})");
        http.When(HttpMethod::Post, "/api/v1/" + word + "/match-make/friendly")
            .Reply(200, R"({"message":"OK","data":{"matchId":"f1"}})");
        http.When(HttpMethod::Post, "/api/v1/matches/m1/leave").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/" + word + "/handle-end/m1").Reply(200, OK);
    }
    // Casting to a reference throws std::bad_cast when the open game's manager is not an online
    // one, so a wrong scene fails at once.
    Games::Shared::OnlineGameManager& Online() {
        return dynamic_cast<Games::Shared::OnlineGameManager&>(Manager());
    }
    // Keeps the order of the list, so comparisons check the order of players too.
    std::vector<std::string> Ids(const std::vector<GameManagerBase::UserRef>& users) {
        std::vector<std::string> ids;
        for (const auto& u : users)
            ids.push_back(u->Id);
        return ids;
    }
    // Gives the latest end report for m1, or a null value when none was sent.
    Engine::Json::Value LastReport(const std::string& word = "ludo") {
        auto sent = Sent(HttpMethod::Post, "/api/v1/" + word + "/handle-end/m1");
        return sent.empty() ? Engine::Json::Value() : BodyOf(sent.back());
    }
};

TEST_F(Framework, PublicMatchmakingStartsWhenTheServerAnnouncesTheMatch) {
    ScriptServer();
    EnterGame("MENCH", 0);
    UiDriver ui(engine);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make"), 1);
    // Mode 0 is for two players, and the request takes the number from the chosen mode.
    EXPECT_EQ(BodyOf(Sent(HttpMethod::Post, "/api/v1/ludo/match-make")[0])["playersRequiredToStart"], 2);
    EXPECT_TRUE(ui.IsShown("matchmakeView/panel"));
    EXPECT_EQ(ui.TextOf("matchmakeView/panel/titleText"), "Looking for opponents...");
    EXPECT_TRUE(ui.IsShown("cancelMatchmakeBtn"));
    EXPECT_EQ(Manager().MatchId(), "");

    // the same user twice in the packet makes one player
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival"), Profile("opp", "Rival")});
    auto& m = Manager();
    EXPECT_TRUE(m.IsMatchStarted());
    EXPECT_EQ(m.MatchId(), "m1");
    EXPECT_EQ(Ids(m.Users()), (std::vector<std::string>{"me", "opp"}));
    EXPECT_EQ(Ids(m.OpponentPlayers()), (std::vector<std::string>{"opp"}));
    ASSERT_TRUE(m.LocalPlayer());
    // The menu was not opened here, so no server cost has been merged and the expected amount is
    // read from the catalogue entry.
    EXPECT_EQ(decreased, (std::vector<int>{Game("MENCH")->Cost()}));
    EXPECT_EQ(ui.TextOf("player1/playerName"), "Rival");

    // a second announcement, even of another match, changes nothing
    EmitStart("m2", {Profile("me", "Me"), Profile("x", "X")});
    EXPECT_EQ(m.MatchId(), "m1");
    EXPECT_EQ(Ids(m.OpponentPlayers()), (std::vector<std::string>{"opp"}));
    EXPECT_EQ(decreased.size(), 1u);
    // The panel may stay up for a moment after the start, so a little over a second passes before
    // the check.
    engine.Advance(1.2);
    EXPECT_FALSE(ui.IsShown("matchmakeView/panel"));
    // the fallback never fires once the match has started
    engine.Advance(12);
    // Twelve seconds lie beyond the fallback's latest moment of ten, so a timer still running
    // would have sent its cancel by now.
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 0);
    EXPECT_FALSE(m.StartedWithBot());
}

TEST_F(Framework, ALoneClientGetsABotMatchAfterSevenToTenSeconds) {
    ScriptServer();
    // Short lists of known keys make the check below exact: a bot's picture has to be a1 or a2 and
    // its cover c1.
    Matches::PlayerAvatarKeys::avatarKeys = [] { return std::vector<std::string>{"a1", "a2"}; };
    Matches::PlayerAvatarKeys::coverKeys = [] { return std::vector<std::string>{"c1"}; };
    Game::Network::Rest::Services::Authentication::Models::PlayerSchema me;
    me.Id = "me";
    me.XP = 1000;
    DataHolder::Instance().AddLoadedData<decltype(me)>(Engine::Json::ToText(me));
    EnterGame("MENCH", 1); // four players
    // 6.9 seconds stop just short of the earliest fallback, and 3.2 more make 10.1, just past the
    // latest. The two checks therefore hold for whatever delay is drawn in between.
    engine.Advance(6.9);
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 0);
    engine.Advance(3.2);
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 1);
    // The cancel carries the same player count as the search it takes back.
    EXPECT_EQ(BodyOf(Sent(HttpMethod::Delete, "/api/v1/ludo/match-make")[0])["playersRequiredToStart"], 4);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make/with-bot"), 1);
    auto& m = Manager();
    EXPECT_TRUE(m.StartedWithBot());
    // Four seats less the local player leave three bots. Putting the ids into a set would shrink
    // it below three if one were repeated.
    ASSERT_EQ(m.BotsIds().size(), 3u);
    EXPECT_EQ(std::set<std::string>(m.BotsIds().begin(), m.BotsIds().end()).size(), 3u);
    // rfind with start position 0 can only match at the beginning, so this tests for the prefix
    // "Bot ".
    for (const auto& id : m.BotsIds())
        EXPECT_EQ(id.rfind("Bot ", 0), 0u) << id;
    // The manager's own object carries one BotPlayer component for each bot id.
    EXPECT_EQ(m.GameObject().GetComponents<Games::Shared::BotPlayer>().size(), 3u);

    // The server names just the human; the manager adds the bots it chose earlier, which gives
    // four users.
    EmitStart("m1", {Profile("me", "Me")});
    ASSERT_EQ(m.Users().size(), 4u);
    EXPECT_EQ(Ids(m.OpponentPlayers()), m.BotsIds());
    // The name is searched with its quotes in the raw JSON, so a name that is merely part of a
    // longer one does not count.
    const std::string names = Catalogue().BotNamesJson();
    for (const auto& bot : m.OpponentPlayers()) {
        EXPECT_NE(names.find("\"" + bot->Info.Username + "\""), std::string::npos) << bot->Info.Username;
        EXPECT_GE(bot->Info.XP, 0);
        EXPECT_LE(bot->Info.XP, 2999);
        EXPECT_FALSE(bot->Info.IsVIP);
        EXPECT_TRUE(bot->Info.Details.Avatar.ClientKey == "a1" || bot->Info.Details.Avatar.ClientKey == "a2");
        EXPECT_EQ(bot->Info.Details.AvatarCover.ClientKey, "c1");
    }
    // the entry cost is taken in bot matches too
    EXPECT_EQ(decreased.size(), 1u);
}

TEST_F(Framework, BotIdsAreDrawnWithoutRepeatsWhateverTheSeed) {
    for (uint32_t seed : {1u, 2u, 3u, 99u, 12345u}) {
        // Seeded before the scene starts, so the whole round draws from this seed. A single seed
        // could pass by luck, since a repeated id shows up only for some draws.
        Engine::Random::Seed(seed);
        ScriptServer();
        EnterGame("SNEKE_LADDER", 1);
        // Past the ten-second limit, so the fallback has fired and the ids have been drawn.
        engine.Advance(10.5);
        auto ids = Manager().BotsIds();
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u) << seed;
    }
}

TEST_F(Framework, AFriendlyMatchNeverFallsBackToBots) {
    ScriptServer();
    EnterGame("MENCH", 0, true);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make/friendly"), 1);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make"), 0);
    // Twice the longest fallback delay, which leaves no doubt that the timer is not merely late.
    engine.Advance(20);
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 0);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make/with-bot"), 0);
    EXPECT_TRUE(Manager().IsFriendlyMatch());
}

TEST_F(Framework, JoiningAFriendsMatchUsesTheSavedIdAndHasNoCancelButton) {
    ScriptServer();
    engine.Http().When(HttpMethod::Post, "/api/v1/ludo/match-make/friendly/join").Reply(200, OK);
    // friendly stays false: the saved id alone is what turns the start into a join.
    EnterGame("MENCH", 0, false, "f9,MENCH");
    UiDriver ui(engine);
    auto join = Sent(HttpMethod::Post, "/api/v1/ludo/match-make/friendly/join");
    ASSERT_EQ(join.size(), 1u);
    // Compares the raw body, so an additional field would fail the test too.
    EXPECT_EQ(*join[0].body, R"({"matchId":"f9"})");
    // The saved id is used up by the join; left in place, it could be joined a second time by a
    // later start.
    EXPECT_EQ(SaveManager::Get<std::string>("join_match_id"), "");
    EXPECT_FALSE(ui.IsShown("cancelMatchmakeBtn"));
    EXPECT_EQ(ui.TextOf("matchmakeView/panel/titleText"), "Joining the match...");
    engine.Advance(12);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make/with-bot"), 0);
}

TEST_F(Framework, AModeWithoutBotsKeepsWaiting) {
    ScriptServer("esm-famil");
    EnterGame("FAMILY_NAME", 0);
    engine.Advance(15);
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/esm-famil/match-make"), 0);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/esm-famil/match-make/with-bot"), 0);
    // a board game whose mode forbids bots: the fallback fires and does nothing
    Game("MORABARABA")->gameConfigs[0]->canStartWithBot = false;
    ScriptServer("morabaraba");
    EnterGame("MORABARABA", 0);
    // Eleven seconds pass the longest delay, so the timer has had its chance and must have left
    // the search running.
    engine.Advance(11);
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/morabaraba/match-make"), 0);
}

TEST_F(Framework, AMatchAnnouncedDuringTheFallbacksCancelIsPlayedWithHumans) {
    ScriptServer();
    // Has to follow ScriptServer, since the later script for a route wins. Holding the reply
    // freezes the fallback between its cancel and its request for bots.
    engine.Http().When(HttpMethod::Delete, "/api/v1/ludo/match-make").Hold();
    EnterGame("MENCH", 0);
    // One held request means that the fallback has fired and is waiting; 11 seconds cover its
    // longest delay.
    ASSERT_TRUE(engine.RunUntil([&] { return engine.Http().HeldCount() == 1; }, 11));
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    // The cancel fails after the match has already started. The fallback resumes here and has to
    // stop without asking for bots, or the running match would get them on top of its human
    // opponent.
    engine.Http().ReleaseHeld(409, R"({"message":"notInQueue","data":null})");
    engine.Step(3);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make/with-bot"), 0);
    EXPECT_FALSE(Manager().StartedWithBot());
    // Two users show that no bot was added to the two humans.
    EXPECT_EQ(Manager().Users().size(), 2u);
}

TEST_F(Framework, LeavingBeforeTheStartCancelsAndTheMenuOpensTheGamesTab) {
    ScriptServer();
    EnterGame("MENCH", 0);
    UiDriver ui(engine);
    ui.Click("cancelMatchmakeBtn");
    // The button goes dead with the first press, so a second press cannot send another cancel.
    EXPECT_FALSE(ui.IsInteractable("cancelMatchmakeBtn"));
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 1);
    // a match announced while the menu loads is not played: it is left at once, and costs nothing
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    // The manager has already been told to leave, so it answers the announcement with a leave
    // request instead of starting, and the entry cost is not taken.
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/matches/m1/leave"), 1);
    EXPECT_TRUE(decreased.empty());
    ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Menu"; }, 3));
    // so is one announced once the game scene is gone
    engine.Http().When(HttpMethod::Post, "/api/v1/matches/m2/leave").Reply(200, OK);
    // A different match id with its own script lets the two leave requests be counted apart.
    EmitStart("m2", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/matches/m2/leave"), 1);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/matches/m1/leave"), 1);
    engine.Advance(12);
    // The fallback timer must not outlive the leave; the one cancel on record is the button's.
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make/with-bot"), 0);
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 1);
    // EnterGame set this flag. The menu uses it to open the games tab and clears it, so a later
    // visit is not sent there again.
    EXPECT_FALSE(SaveManager::Get<bool>("move_to_games_list"));
    EXPECT_TRUE(ui.IsShown("gamesTab"));
    EXPECT_FALSE(ui.IsShown("profileTab"));
}

TEST_F(Framework, LeavingDuringTheMatchAsksFirst) {
    ScriptServer();
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    UiDriver ui(engine);
    ui.Click("leaveBtn");
    ASSERT_TRUE(ui.IsShown("ConfirmPopup"));
    EXPECT_EQ(ui.TextOf("ConfirmPopup/infoText"), "Do you want to leave the match?");
    ui.Click("ConfirmPopup/cancelBtn");
    engine.Step(2);
    // Declining must send nothing and keep the scene; the scene is checked after two steps so that
    // a late change would be noticed.
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/matches/m1/leave"), 0);
    EXPECT_EQ(Engine::Scenes::Active().Name(), "Ludo");
    ui.Click("leaveBtn");
    ui.Click("ConfirmPopup/confirmBtn");
    // No step lies between the click and this check, so the leave request goes out within the
    // click itself and does not wait for the scene change.
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/matches/m1/leave"), 1);
    ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Menu"; }, 3));
}

TEST_F(Framework, AnOpponentWhoLeavesEndsTheMatchHereWithoutAReport) {
    ScriptServer();
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    UiDriver ui(engine);
    // someone who is not a player
    Emit("user-left", {{"userId", "stranger"}});
    // A leave by an id outside the match must be ignored; otherwise a stray packet could end a
    // running match.
    EXPECT_FALSE(Manager().IsMatchOver());
    Emit("user-left", {{"userId", "opp"}});
    EXPECT_TRUE(Manager().IsMatchOver());
    // With just the local player left, the client decides the win by itself. No report goes out,
    // so no match-ended with coins is awaited, and both the panel and the cached result show zero.
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1"), 0);
    ASSERT_TRUE(ui.IsShown("twoPlayerResultsView"));
    EXPECT_EQ(ui.TextOf("twoPlayerResultsView/resultText"), "You won!");
    EXPECT_EQ(ui.TextOf("twoPlayerResultsView/coinPrizeText"), "0");
    EXPECT_TRUE(ui.IsShown("twoPlayerResultsView/confettiParticle"));
    LastGameResults cached;
    ASSERT_TRUE(DataHolder::Instance().GetLoadedData(cached));
    EXPECT_EQ(cached.Coin, 0);
    EXPECT_EQ(cached.XP, 0);
    // after the end the return button leaves at once, without asking
    ui.Click("twoPlayerResultsView/returnToMenuBtn");
    EXPECT_FALSE(ui.IsShown("ConfirmPopup"));
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/matches/m1/leave"), 1);
    // Disabled after the press so that the leave is sent once.
    EXPECT_FALSE(ui.IsInteractable("twoPlayerResultsView/returnToMenuBtn"));
    ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Menu"; }, 3));
}

TEST_F(Framework, AForcedEndReportsTheRemainingPlayersAndTheResultsShowCoinsAndExperience) {
    ScriptServer();
    EnterGame("MENCH", 1);
    // The local player is second in the list on purpose: a forced end has to be reported by this
    // client even though it is not the first player.
    EmitStart("m1", {Profile("p1", "First"), Profile("me", "Me", true), Profile("p3", "Third"),
                     Profile("p4", "Fourth")});
    auto& m = Manager();
    m.SetUserScore("p1", 5);
    m.SetUserScore("me", 7);
    m.SetUserScore("p3", 7);
    m.SetUserScore("p4", 2);
    // The leave of p4 forces the end. The report holds the other three in the order they were
    // announced, and the score of p4 plays no part.
    Emit("user-left", {{"userId", "p4"}});
    auto report = LastReport();
    ASSERT_TRUE(report.contains("results")) << report.dump();
    const auto& rows = report["results"];
    ASSERT_EQ(rows.size(), 3u);
    // The scores are 5, 7 and 7. They are not all equal, so there is no draw: the first player
    // with the top score, me, wins, and p3 with the same 7 loses.
    EXPECT_EQ(rows[0]["id"], "p1");
    EXPECT_EQ(rows[0]["result"], "LOSE");
    EXPECT_EQ(rows[1]["id"], "me");
    EXPECT_EQ(rows[1]["result"], "WIN");
    EXPECT_EQ(rows[1]["isVip"], true);
    EXPECT_EQ(rows[2]["result"], "LOSE"); // shares the top score but comes later
    // a second forced end reports nothing
    Emit("user-left", {{"userId", "p3"}});
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1"), 1);

    // The client's report pays nothing by itself; coins and experience are taken from this answer.
    Emit("match-ended", {{"players",
                          {{{"id", "p1"}, {"score", 5}, {"result", "LOSE"}, {"xp", 5}, {"coins", 0}},
                           {{"id", "me"}, {"score", 7}, {"result", "WIN"}, {"xp", 35}, {"coins", 120}},
                           {{"id", "p3"}, {"score", 7}, {"result", "LOSE"}, {"xp", 5}, {"coins", 0}}}}});
    UiDriver ui(engine);
    ASSERT_TRUE(ui.IsShown("fourPlayerResultsView"));
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/resultText"), "You won!");
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/coinPrizeText"), "+120");
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/xpPrizeText"), "+35");
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/playerScoreText"), "7");
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/opponent1ScoreTitleText"), "First");
    // the player who left is no longer a player: an empty title
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/opponent2ScoreTitleText"), "");
    // The wallet receives the amount from the local player's own row, once.
    EXPECT_EQ(increased, (std::vector<int>{120}));
    LastGameResults cached;
    ASSERT_TRUE(DataHolder::Instance().GetLoadedData(cached));
    EXPECT_EQ(cached.Coin, 120);
    EXPECT_EQ(cached.XP, 35);
}

TEST_F(Framework, AnOpponentsTurnTimeOutEndsTheMatchAfterItsGraceUnlessTheTurnPasses) {
    ScriptServer();
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    auto& m = Manager();
    m.SetUserScore("opp", 9);
    m.SetUserScore("me", 1);
    // Read from the manager so that the test follows the game's turn length instead of repeating a
    // number.
    const float turn = Online().timePerTurn;
    Emit("change-turn-user", {{"userId", "opp"}});
    engine.Advance(turn + 3);
    // the turn passes 3 s into the grace: no end
    Emit("change-turn-user", {{"userId", "opp"}});
    // Three seconds of grace had passed and four more make seven, beyond the five that the grace
    // lasts. The match is still open, so the new turn packet must have dropped the old countdown.
    engine.Advance(4);
    EXPECT_FALSE(m.IsMatchOver());
    // Runs the second turn past its limit and through the full five seconds of grace.
    engine.Advance(turn + 5.5);
    ASSERT_TRUE(m.IsMatchOver());
    auto rows = LastReport()["results"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["id"], "opp");
    // The player who ran out of time loses the 9 points set above, so the local player wins with 1
    // against 0. Without that, the slow player would have won.
    EXPECT_EQ(rows[1]["score"], 0);
    EXPECT_EQ(rows[0]["result"], "WIN");
}

TEST_F(Framework, TheOwnTurnTimeOutOnlyWarnsCountingDown) {
    ScriptServer();
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    UiDriver ui(engine);
    Emit("change-turn-user", {{"userId", "me"}});
    // Slightly past the limit, so the warning is already up when sampling starts.
    engine.Advance(Online().timePerTurn + 0.05);
    std::vector<std::string> shown;
    // Looks at the text after every step and stores it when it differs from the last one, so a
    // second that spans many steps is recorded once. The 360 steps outlast the countdown, and the
    // warning is hidden again afterwards.
    for (int i = 0; i < 60 * 6; ++i) {
        if (ui.IsShown("timeoutWarningText")) {
            auto text = ui.TextOf("timeoutWarningText");
            if (shown.empty() || shown.back() != text) shown.push_back(text);
        }
        engine.Step(1);
    }
    const std::vector<std::string> expected = {"5 seconds left in your turn", "4 seconds left in your turn",
                                               "3 seconds left in your turn", "2 seconds left in your turn",
                                               "1 seconds left in your turn", "0 seconds left in your turn"};
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(ui.IsShown("timeoutWarningText"));
    // The player's own client does not end the match; an opponent's client does so, as the
    // previous test shows from the other side.
    EXPECT_FALSE(Manager().IsMatchOver());
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1"), 0);
}

TEST_F(Framework, InABotMatchTheOwnTimeOutEndsTheMatchToo) {
    ScriptServer();
    EnterGame("MORABARABA", 0);
    // Scripted after the scene has started, yet in time for the fallback, which comes seven
    // seconds later at the earliest, and for the end report.
    ScriptServer("morabaraba");
    engine.Advance(10.5);
    ASSERT_TRUE(Manager().StartedWithBot());
    EmitStart("m1", {Profile("me", "Me")});
    Manager().SetUserScore("me", 3);
    engine.LastSocket(); // turns of a bot match are raised on the phone
    Game::Network::Socket::Match::Models::UserTurnPacket turn{"me"};
    Game::Network::NetworkClient::Instance().SocketHandler()->EmitOnTurnChanged(turn);
    // A bot match has no other client that could end it, so here the local player's own time-out
    // has to do it once the five seconds of grace are over.
    engine.Advance(Online().timePerTurn + 5.5);
    ASSERT_TRUE(Manager().IsMatchOver());
    auto rows = LastReport("morabaraba")["results"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["id"], "me");
    // The 3 points are reset to 0 by the time-out. The bot also has 0, and equal scores make the
    // DRAW checked below.
    EXPECT_EQ(rows[0]["score"], 0);
    EXPECT_EQ(rows[1]["isBot"], true);
    EXPECT_EQ(rows[1]["isVip"], false);
    EXPECT_EQ(rows[0]["result"], "DRAW");
}

TEST_F(Framework, ATimerRunningBeforeTheMatchDecidesNothing) {
    ScriptServer();
    EnterGame("MENCH", 0);
    // Arrives before match-started, so a turn timer runs while the manager has no players yet.
    Emit("change-turn-user", {{"userId", "opp"}});
    // One second more than the grace, so a time-out that was acted upon would have ended the
    // match.
    engine.Advance(Online().timePerTurn + 6);
    EXPECT_FALSE(Manager().IsMatchOver());
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1"), 0);
}

TEST_F(Framework, AReportByTheRulesComesOnlyFromTheFirstPlayer) {
    ScriptServer();
    EnterGame("MENCH", 0);
    // The order matters: the rival is first, so an end by the game's rules is not this client's to
    // report.
    EmitStart("m1", {Profile("opp", "Rival"), Profile("me", "Me")});
    // EndGame(false) is the games' call; a non-first player's unforced end is refused
    struct Probe : GameManagerBase {
        // EndGame is not public. Naming it through a derived class yields a pointer to the base's
        // member, which can then be called on a real manager without casting that to Probe.
        static bool End(GameManagerBase& m, bool force) { return (m.*(&Probe::EndGame))(force); }
    };
    EXPECT_FALSE(Probe::End(Manager(), false));
    EXPECT_FALSE(Manager().IsMatchOver());
    // Forcing lifts the first-player rule but not the rule that a match ends once: the second
    // forced call returns false and sends no further report.
    EXPECT_TRUE(Probe::End(Manager(), true));
    EXPECT_FALSE(Probe::End(Manager(), true));
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1"), 1);
}

TEST_F(Framework, ALonePlayerLeftWinsAndEqualScoresDraw) {
    ScriptServer();
    EnterGame("MENCH", 1);
    EmitStart("m1", {Profile("me", "Me"), Profile("a", "A"), Profile("b", "B"), Profile("c", "C")});
    // the local player's own leave forgets the local player and still forces the end
    Manager().SetUserScore("a", 4);
    Manager().SetUserScore("b", 4);
    Manager().SetUserScore("c", 4);
    Emit("user-left", {{"userId", "me"}});
    // The leave clears the local player, so code that runs after it has to cope with a null here.
    EXPECT_EQ(Manager().LocalPlayer(), nullptr);
    auto rows = LastReport()["results"];
    // The three left all have 4 points, and with equal scores everybody gets DRAW. A top score
    // shared by just some of the players would go to the first of them instead.
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& r : rows)
        EXPECT_EQ(r["result"], "DRAW");
}

TEST_F(Framework, ColoursOutsideTheTableAreWhiteAndTheLocalTurnHasTheLocalColour) {
    ScriptServer();
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    auto& m = Manager();
    // An index past the end and a negative one both get white, so callers need no range check of
    // their own.
    EXPECT_EQ(m.GetOpponentPlayerColor(5), Engine::Color::White());
    EXPECT_EQ(m.GetOpponentPlayerColor(-1), Engine::Color::White());
    Emit("change-turn-user", {{"userId", "me"}});
    // Despite its name, the method answers with the local colour while it is the local player's
    // turn.
    EXPECT_EQ(m.GetCurrentTurnOpponentColor(), m.GetLocalPlayerColor());
    Emit("change-turn-user", {{"userId", "opp"}});
    // The single opponent stands at index 0 of the opponents, and that index selects the colour.
    EXPECT_EQ(m.GetCurrentTurnOpponentColor(), m.GetOpponentPlayerColor(0));
    EXPECT_FALSE(m.IsMyTurn());
}

} // namespace

namespace {

// Reaches the manager's non-public members through pointers named via a derived class. It has no
// state and no object of it is created; the calls run on the scene's real manager.
struct Access : GameManagerBase {
    static UserInMatch& My(GameManagerBase& m) { return (m.*(&Access::GetMyPlayer))(); }
    static std::vector<UserRef>& Opponents(GameManagerBase& m) {
        return (m.*(&Access::GetOpponentPlayers))();
    }
    static bool End(GameManagerBase& m, bool force) { return (m.*(&Access::EndGame))(force); }
};

TEST_F(Framework, AScoreWrittenThroughAnyListIsThePlayersScore) {
    ScriptServer();
    EnterGame("MENCH", 0);
    // Before the match starts there is no player to refer to, so both accessors throw instead of
    // returning a reference to nothing.
    EXPECT_THROW(Access::My(Manager()), std::runtime_error);
    EXPECT_THROW(Access::Opponents(Manager()), std::runtime_error);
    // The local player is listed twice. The repeat must not become a second user object, or a
    // score written to one would be missing from the other.
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival"), Profile("me", "Me")});
    // Scores are written through two different accessors and read from the report, which works
    // because the lists share their user objects. The rival ends with 2 + 1 = 3, and the 50 points
    // for an unknown id go nowhere.
    Access::My(Manager()).Score = 6;
    Access::Opponents(Manager()).front()->Score = 2;
    Manager().IncreaseUserScore("opp", 1);
    Manager().IncreaseUserScore("nobody", 50);
    ASSERT_TRUE(Access::End(Manager(), true));
    auto rows = LastReport()["results"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["score"], 6);
    EXPECT_EQ(rows[0]["result"], "WIN");
    EXPECT_EQ(rows[1]["score"], 3);
}

TEST_F(Framework, AFallbackWhoseSceneIsGoneWhileItsCancelIsHeldChangesNothing) {
    ScriptServer();
    // Replaces the ready reply from ScriptServer, so the fallback is caught while it waits for its
    // cancel.
    engine.Http().When(HttpMethod::Delete, "/api/v1/ludo/match-make").Hold();
    EnterGame("MENCH", 0);
    ASSERT_TRUE(engine.RunUntil([&] { return engine.Http().HeldCount() == 1; }, 11));
    // Loaded directly and not through the cancel button, so the manager disappears without having
    // been told to leave.
    Engine::Scenes::LoadAsync("Menu");
    ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Menu"; }, 3));
    // The cancel succeeds, which would normally lead to the request for bots. The flow resumes
    // with its scene gone and has to stop there.
    engine.Http().ReleaseHeld(200, OK);
    engine.Step(5);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make/with-bot"), 0);
    // Resuming without a scene must not raise an error either.
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(Framework, AFallbackAfterAStartThatFailedSendsNothing) {
    ScriptServer();
    // Works on a copy, so the catalogue's MENCH keeps its id. The altered id matches no game,
    // which makes the start fail inside the scene.
    auto broken = std::make_shared<GameInfo>(*Game("MENCH"));
    broken->serverId = "NOT_A_GAME";
    GameSelection::GameSelectionController::CURRENT_GAME = broken;
    GameSelection::GameSelectionController::CURRENT_CONFIG = broken->GameConfigs()[0];
    SaveManager::Set<std::string>("join_match_id", "");
    SaveManager::Set<bool>("is_friendly_match", false);
    // The scene is loaded by hand because EnterGame would look the id up in the catalogue and
    // overwrite the broken choice.
    Engine::Scenes::LoadAsync("Ludo");
    // Long enough for the fallback to come due. No search was ever sent, so it has nothing to
    // cancel and must not ask for bots.
    engine.Advance(12);
    EXPECT_EQ(Engine::Scenes::Active().Name(), "Ludo");
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make"), 0);
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 0);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make/with-bot"), 0);
    // the failed start is reported as an unhandled error of its flow; the scene goes on
    EXPECT_TRUE(engine.LogContains("entered game is not defined"));
    EXPECT_FALSE(Manager().StartedWithBot());
}

} // namespace

namespace {

TEST_F(Framework, SnakesAndLaddersPicksItsResultsPanelByTheRows) {
    ScriptServer("snake-ladder");
    struct Case {
        int rows;
        bool four;
    };
    // Three rows are the turning point: two use the two-player panel, three and four the other
    // one. Mode 0 is entered each time, so the choice depends on the rows received and not on the
    // mode.
    for (const Case c : {Case{2, false}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(c.rows);
        // A fresh scene is needed for each round, since a manager whose match has started ignores
        // another match-started.
        EnterGame("SNEKE_LADDER", 0);
        std::vector<Engine::Json::Value> users = {Profile("me", "Me")};
        Engine::Json::Value players = Engine::Json::Value::array();
        players.push_back({{"id", "me"}, {"score", 1}, {"result", "WIN"}, {"xp", 20}, {"coins", 80}});
        // Starts at 1 because the local player's row is already in both lists. The same ids go
        // into users and results so that the panel can find a name for each row.
        for (int i = 1; i < c.rows; ++i) {
            const std::string n = std::to_string(i);
            users.push_back(Profile(std::string("p").append(n), std::string("P").append(n)));
            players.push_back({{"id", std::string("p").append(n)},
                               {"score", 0},
                               {"result", "LOSE"},
                               {"xp", 5},
                               {"coins", 0}});
        }
        EmitStart("m1", users);
        Emit("match-ended", {{"players", players}});
        UiDriver ui(engine);
        EXPECT_EQ(ui.IsShown("fourPlayerResultsView"), c.four);
        EXPECT_EQ(ui.IsShown("twoPlayerResultsView"), !c.four);
        if (c.rows == 3) {
            // With three rows the last of the three opponent slots has nobody to show and gets an
            // empty title.
            EXPECT_EQ(ui.TextOf("fourPlayerResultsView/opponent2ScoreTitleText"), "P2");
            EXPECT_EQ(ui.TextOf("fourPlayerResultsView/opponent3ScoreTitleText"), "");
        }
    }
}

} // namespace

namespace {

TEST_F(Framework, AFriendlyMatchInvitesIntoTheLastChatAndLeavingDeletesTheInvitation) {
    ScriptServer();
    // The id in this reply is what the later delete has to name, so msg1 appears again in the next
    // script.
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/chats/messages/invite")
        .Reply(200, R"({"message":"OK","data":{"id":"msg1","text":"","chatId":"c1"}})");
    engine.Http().When(HttpMethod::Delete, "/api/v1/chats/messages/invite/msg1").Reply(200, OK);
    // The scene takes the chat to invite into from this key, so it is set before entering.
    SaveManager::Set<std::string>("last_chat_id", "c1");
    EnterGame("MENCH", 0, true);
    auto invite = Sent(HttpMethod::Post, "/api/v1/chats/messages/invite");
    ASSERT_EQ(invite.size(), 1u);
    EXPECT_EQ(BodyOf(invite[0])["chatId"], "c1");
    // f1 comes from the friendly match reply in ScriptServer, so the invitation can only be sent
    // after that reply has arrived.
    EXPECT_EQ(BodyOf(invite[0])["matchId"], "f1");
    UiDriver ui(engine);
    ui.Click("cancelMatchmakeBtn");
    // Leaving a friendly match takes back two things, the invitation in the chat and the search.
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/chats/messages/invite/msg1"), 1);
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 1);
}

TEST_F(Framework, AnInvitationAnsweredAfterTheLeaveIsWithdrawn) {
    // The two rounds cover the answer arriving while the game scene still exists and after the
    // menu has replaced it.
    for (const bool menuFirst : {false, true}) {
        SCOPED_TRACE(menuFirst ? "answered in the menu" : "answered while the scene fades");
        ScriptServer();
        engine.Http().When(HttpMethod::Post, "/api/v1/chats/messages/invite").Hold();
        engine.Http().When(HttpMethod::Delete, "/api/v1/chats/messages/invite/msg1").Reply(200, OK);
        SaveManager::Set<std::string>("last_chat_id", "c1");
        // Requests of both rounds stay on record, so the new delete is measured against the count
        // at this point.
        const int before = Count(HttpMethod::Delete, "/api/v1/chats/messages/invite/msg1");
        EnterGame("MENCH", 0, true);
        // Waits until the invitation is on its way; leaving earlier would mean there is nothing to
        // withdraw.
        ASSERT_TRUE(engine.RunUntil([&] { return engine.Http().HeldCount() == 1; }, 3));
        UiDriver ui(engine);
        // The message id is still unknown at this moment, so the delete cannot be sent yet. It has
        // to follow when the answer brings msg1.
        ui.Click("cancelMatchmakeBtn");
        if (menuFirst) {
            ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Menu"; }, 3));
        }
        // The path limits the release to the invitation.
        engine.Http().ReleaseHeld(200, R"({"message":"OK","data":{"id":"msg1","text":"","chatId":"c1"}})",
                                  "/api/v1/chats/messages/invite");
        engine.Step(5);
        EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/chats/messages/invite/msg1"), before + 1);
        EXPECT_EQ(engine.UnhandledCount(), 0);
        // Removes the held script, so the next round begins with fresh ones.
        engine.Http().ClearScripts();
    }
}

TEST_F(Framework, AFailedInvitationLeavesNothingToDeleteAndPublicLeavingOnlyCancels) {
    ScriptServer();
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/chats/messages/invite")
        .Reply(403, R"({"message":"notParticipant","data":null})");
    EnterGame("MENCH", 0, true);
    UiDriver ui(engine);
    ui.Click("cancelMatchmakeBtn");
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 1);
    int deletes = 0;
    // Looks at the path's beginning, because a failed invitation has no message id and a delete
    // for whatever message would be wrong.
    for (const auto& r : engine.Http().Requests())
        if (r.method == HttpMethod::Delete && r.path.rfind("/api/v1/chats/", 0) == 0) ++deletes;
    EXPECT_EQ(deletes, 0);
}

} // namespace

namespace {

TEST_F(Framework, AfterARepeatedOutcomeOnePressLeavesOnce) {
    ScriptServer();
    EnterGame("MENCH", 1);
    EmitStart("m1", {Profile("me", "Me"), Profile("a", "A"), Profile("b", "B"), Profile("c", "C")});
    // This leave ends the match by report, so both outcomes below reach a match that is already
    // over.
    Emit("user-left", {{"userId", "a"}});
    Emit("match-ended", {{"players",
                          {{{"id", "me"}, {"score", 0}, {"result", "DRAW"}, {"xp", 10}, {"coins", 50}},
                           {{"id", "b"}, {"score", 0}, {"result", "DRAW"}, {"xp", 10}, {"coins", 50}}}}});
    Emit("match-ended", {{"players",
                          {{{"id", "me"}, {"score", 0}, {"result", "DRAW"}, {"xp", 10}, {"coins", 50}},
                           {{"id", "b"}, {"score", 0}, {"result", "DRAW"}, {"xp", 10}, {"coins", 50}}}}});
    UiDriver ui(engine);
    // every outcome that arrives is shown and paid again, as the server sends it
    EXPECT_EQ(increased, (std::vector<int>{50, 50}));
    ui.Click("fourPlayerResultsView/returnToMenuBtn");
    ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Menu"; }, 3));
    engine.Step(5);
    // The results panel has been filled twice. If that attached the button's action twice, one
    // press would send two leave requests.
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/matches/m1/leave"), 1);
}

} // namespace

namespace {

TEST_F(Framework, AnIdWithBotInAnyCaseIsABotRowAndNeverVip) {
    ScriptServer();
    EnterGame("MENCH", 1);
    // Both odd ids claim to be VIP, so a false in the report must come from the id. "xROBOTx" has
    // the word in capitals in the middle, which rules out a plain prefix test.
    EmitStart("m1", {Profile("me", "Me"), Profile("Bot 7", "Seven", true), Profile("xROBOTx", "Robo", true),
                     Profile("vip", "Vip", true)});
    // Forces a report with the other three rows. The player who leaves has the id "vip" and is not
    // among them.
    Emit("user-left", {{"userId", "vip"}});
    auto rows = LastReport()["results"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1]["isBot"], true);
    EXPECT_EQ(rows[1]["isVip"], false);
    EXPECT_EQ(rows[2]["isBot"], true);
    EXPECT_EQ(rows[2]["isVip"], false);
    // The local player is the counter-check: an id without the word stays a human row.
    EXPECT_EQ(rows[0]["isBot"], false);
}

TEST_F(Framework, AClientLeftAloneInAFourPlayerMatchEndsWithFourRows) {
    ScriptServer();
    EnterGame("MENCH", 1);
    EmitStart("m1", {Profile("me", "Me"), Profile("a", "A"), Profile("b", "B"), Profile("c", "C")});
    Manager().SetUserScore("me", 4);
    // the first two leaves end the match by report; the third finds it over already
    Emit("user-left", {{"userId", "a"}});
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1"), 1);
    // A new scene gives a new manager, so m1 can be announced again. The request record carries
    // on, which is why the count at the end still includes the first match's report.
    EnterGame("MENCH", 1);
    // Two users in a four-player mode: when "a" leaves, the local player is alone, and the match
    // ends here without a report.
    EmitStart("m1", {Profile("me", "Me"), Profile("a", "A")});
    Manager().SetUserScore("me", 4);
    Emit("user-left", {{"userId", "a"}});
    UiDriver ui(engine);
    ASSERT_TRUE(ui.IsShown("fourPlayerResultsView"));
    EXPECT_EQ(ui.TextOf("fourPlayerResultsView/playerScoreText"), "4");
    // The panel has a slot for each seat, and one without a player shows a score of 0 instead of
    // staying blank.
    for (const char* slot : {"opponent1", "opponent2", "opponent3"})
        EXPECT_EQ(ui.TextOf(std::string("fourPlayerResultsView/") + slot + "ScoreText"), "0") << slot;
    // Still the one report from the first match; being left alone has added none.
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1"), 1);
}

} // namespace
