/*
 * Plays whole matches through the user interface against a scripted server, and checks the board,
 * the texts, the posted requests and the log together. Taps go in through UiDriver, the server's
 * messages through Emit, and time moves only when the test advances the engine. A bot match runs
 * on the phone and posts just its final report, while an online match posts the local steps and
 * applies the relayed ones. The order matters: the server is scripted before the game is entered,
 * and the start is emitted after that.
 */
#include "../../matches/MatchFixture.h"
#include "engine/core/Random.h"
#include "games/morabaraba/AI.h"
#include "games/morabaraba/GameManager.h"

#include <algorithm>

using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;
using Games::Morabaraba::Cow;
using Phase = Games::Morabaraba::Enums::Phase;

namespace {

const char* OK = R"({"message":"OK","data":true})";

class MorabarabaMatch : public MatchFixture {
protected:
    // The server of one match "m1": matchmaking, the match info and every Morabaraba call answered.
    void ScriptServer(const std::vector<std::string>& listed, const std::string& turnUserId, double delay = 0) {
        auto& http = engine.Http();
        http.When(HttpMethod::Post, "/api/v1/morabaraba/match-make").Reply(200, OK);
        http.When(HttpMethod::Delete, "/api/v1/morabaraba/match-make").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/morabaraba/match-make/with-bot")
            .Reply(200, R"({"message":"OK","data":{}})");
        http.When(HttpMethod::Post, "/api/v1/matches/m1/leave").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/morabaraba/handle-end/m1").Reply(200, OK);
        for (const char* p : {"/cows", "/cows/move", "/cows/drop"})
            http.When(HttpMethod::Post, std::string("/api/v1/morabaraba/m1") + p).Reply(200, OK, "", delay);
        Engine::Json::Value players = Engine::Json::Value::array();
        for (const auto& id : listed)
            players.push_back({{"userId", id}, {"initialCows", 12}, {"score", 0}});
        Engine::Json::Value info = {{"players", players}, {"turnUserId", turnUserId}};
        http.When(HttpMethod::Get, "/api/v1/morabaraba/m1")
            .Reply(200, Engine::Json::Dump(Engine::Json::Value{{"message", "OK"}, {"data", info}}));
    }

    static Games::Morabaraba::GameManager& Mora() {
        return dynamic_cast<Games::Morabaraba::GameManager&>(Manager());
    }
    int Posts() {
        int n = 0;
        // Matching the start of the path counts placements, moves and shots together, since the
        // three paths begin with "/cows".
        for (const auto& r : engine.Http().Requests())
            if (r.method == HttpMethod::Post && r.path.find("/api/v1/morabaraba/m1/cows") == 0) ++n;
        return n;
    }
    // What stands on each point: 0 mine, 1 the other's, -1 free.
    static std::vector<int> Board() {
        std::vector<int> out;
        for (const auto& ref : Mora().positions) {
            const auto* cow = ref.Get()->CurrentCow();
            out.push_back(!cow ? -1 : cow->IsMine() ? 0 : 1);
        }
        return out;
    }

    // "match-ended" as the server would send it for the report the client posted.
    void EmitEndFromReport() {
        auto sent = Sent(HttpMethod::Post, "/api/v1/morabaraba/handle-end/m1");
        ASSERT_FALSE(sent.empty());
        Engine::Json::Value players = Engine::Json::Value::array();
        // The client's own ids, scores and results are sent back unchanged; only xp and coins are
        // added, with 50 coins for a win and none otherwise.
        const auto rows = BodyOf(sent.back())["results"];
        for (const auto& r : rows)
            players.push_back({{"id", r["id"]},
                               {"score", r["score"]},
                               {"result", r["result"]},
                               {"xp", 10},
                               {"coins", r["result"] == "WIN" ? 50 : 0}});
        Emit("match-ended", {{"players", players}});
    }
};

} // namespace

TEST_F(MorabarabaMatch, ABotMatchIsPlayedByTapsToTheResultsPanel) {
    // Seeded before the match begins, so the engine's random choices repeat from run to run. The
    // player's choices come from a separate generator below.
    Engine::Random::Seed(11);
    ScriptServer({"me"}, "me");
    EnterGame("MORABARABA", 0);
    engine.Advance(10.5); // the bot fallback
    auto& m = Mora();
    ASSERT_TRUE(m.StartedWithBot());
    ASSERT_EQ(m.GameObject().GetComponents<Games::Morabaraba::AI>().size(), 1u);
    // Only the local profile is sent, yet two users are expected afterwards: the bot is added on
    // the phone.
    EmitStart("m1", {Profile("me", "Me")});
    engine.Step(2);
    ASSERT_EQ(m.Users().size(), 2u);
    // the info lists only the player: the bot gets twelve cows
    EXPECT_EQ(m.GetCows("me").size(), 12u);
    EXPECT_EQ(m.GetCows(m.OpponentId()).size(), 12u);
    EXPECT_EQ(m.CurrentPhase(), Phase::Placing);
    UiDriver ui(engine);
    EXPECT_EQ(ui.TextOf("turnText"), "Your turn");
    EXPECT_EQ(ui.TextOf("phaseText"), "Placing cows");
    EXPECT_EQ(ui.TextOf("point_1/Label"), "Point 1: empty");

    std::mt19937 rng(3);
    bool tappedOutOfTurn = false, sawMoving = false;
    int shots = 0;
    // The limit is in simulated seconds and keeps a match that never ends from hanging the test;
    // the check after the loop then fails.
    for (double t = 0; t < 3000 && !m.IsMatchOver(); t += 0.25) {
        const auto* s = m.State();
        if (!m.IsMyTurn() || m.IsAnimating()) {
            // Tried once, during a bot turn in the placing phase. The flag is checked at the end,
            // so a run in which this never happened doesn't pass unnoticed.
            if (!m.IsMyTurn() && !tappedOutOfTurn && s->CurrentPhase() == Phase::Placing) {
                const auto before = Board();
                const int posts = Posts();
                ui.Click("point_24");
                EXPECT_EQ(Board(), before);
                EXPECT_EQ(Posts(), posts);
                tappedOutOfTurn = true;
            }
            engine.Advance(0.25);
            continue;
        }
        // Asked before the phase, because a mill closed while placing leaves the phase at Placing
        // although a shot is due, not a placement.
        if (m.CanShoot()) {
            // The local player is seat 0 in the state, and the bot seat 1.
            const auto targets = s->ShootTargets(0);
            ASSERT_FALSE(targets.empty());
            // a tap on a point while the shot is due does nothing
            ui.TryClick("point_" + std::to_string(s->LegalPlacements(0).empty() ? 1 : s->LegalPlacements(0)[0]));
            // Cows are named after the point they stand on, so the shot target is also the name to
            // tap.
            ui.Click("cow_" + std::to_string(targets[rng() % targets.size()]));
            ++shots;
        } else if (s->CurrentPhase() == Phase::Placing) {
            const auto points = s->LegalPlacements(0);
            ASSERT_FALSE(points.empty());
            ui.Click("point_" + std::to_string(points[rng() % points.size()]));
        } else {
            sawMoving = true;
            const auto moves = s->LegalMoves(0);
            ASSERT_FALSE(moves.empty());
            const auto move = moves[rng() % moves.size()];
            // A move takes two taps, first the cow and then the point it goes to.
            ui.Click("cow_" + std::to_string(move.From));
            ui.Click("point_" + std::to_string(move.To));
        }
        engine.Step(1);
        engine.Advance(0.25);
    }
    ASSERT_TRUE(m.IsMatchOver());
    // The report goes out exactly once, and the results panel is checked only after the server's
    // answer to it.
    ASSERT_EQ(Count(HttpMethod::Post, "/api/v1/morabaraba/handle-end/m1"), 1);
    EmitEndFromReport();
    // nothing is posted per move in a bot match
    EXPECT_EQ(Posts(), 0);
    EXPECT_TRUE(tappedOutOfTurn);
    EXPECT_TRUE(sawMoving);
    // the player's and the bot's steps were raised on the phone
    EXPECT_TRUE(engine.LogContains("MorabarabaSocket:: EmitOnCowAdded:: Cow add emitted. Data: {\"userId\":\"me\""));
    EXPECT_TRUE(engine.LogContains("MorabarabaSocket:: EmitOnCowMoved:: Cow move emitted. Data: {\"userId\":\"Bot "));
    EXPECT_TRUE(engine.LogContains("MorabarabaSocket:: EmitOnCowDropped:: Cow drop emitted."));
    // One point per shot: the score must match the shots tapped here, not the mills made.
    EXPECT_EQ(m.LocalPlayer()->Score, shots);
    ASSERT_TRUE(ui.IsShown("twoPlayerResultsView"));
    EXPECT_FALSE(ui.IsShown("turnText"));
    EXPECT_FALSE(ui.IsShown("timerBar"));
}

TEST_F(MorabarabaMatch, AnOnlineMatchPostsLocalStepsAppliesRelayedOnesAndIgnoresBadInput) {
    // The half second of delay keeps the first placement in the air long enough for the second tap
    // to meet it.
    ScriptServer({"me", "opp"}, "me", 0.5);
    EnterGame("MORABARABA", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    auto& m = Mora();
    UiDriver ui(engine);
    ASSERT_EQ(m.CurrentPhase(), Phase::Placing);
    EXPECT_EQ(ui.TextOf("player1/playerName"), "Rival");

    // a placement is applied at once and posted; a second tap while it is posted does nothing
    ui.Click("point_1");
    ui.Click("point_2");
    engine.Step(1);
    auto adds = Sent(HttpMethod::Post, "/api/v1/morabaraba/m1/cows");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].body.value_or(""), R"({"position":1,"hasCompletedMill":false})");
    EXPECT_EQ(ui.TextOf("point_1/Label"), "Point 1: yours");
    EXPECT_EQ(ui.TextOf("point_2/Label"), "Point 2: empty");
    // Longer than the delay of 0.5, so the post is answered before the next message comes in.
    engine.Advance(1);
    // the server's copy of the own move changes nothing
    Emit("morabaraba:add-cows", {{"userId", "me"}, {"position", 5}});
    EXPECT_EQ(Board()[4], -1);
    // The turn is handed over by the server's message, not by the placement itself.
    Emit("change-turn-user", {{"userId", "opp"}});
    EXPECT_EQ(ui.TextOf("turnText"), "Rival's turn");

    // out of turn a tap changes nothing and sends nothing
    ui.Click("point_2");
    engine.Step(1);
    EXPECT_EQ(Board()[1], -1);
    EXPECT_EQ(Posts(), 1);

    // the opponent's placement
    Emit("morabaraba:add-cows", {{"userId", "opp"}, {"position", 9}});
    EXPECT_EQ(ui.TextOf("point_9/Label"), "Point 9: opponent's");
    EXPECT_TRUE(engine.LogContains("MorabarabaSocket:: OnCowAdded:: Cow added. Data: {\"userId\":\"opp\",\"position\":9}"));
    // The count still is twelve after a placement, as it takes in the cows on the board and the
    // waiting ones; only a shot lowers it.
    EXPECT_EQ(m.GetCows("opp").size(), 12u);
    Emit("change-turn-user", {{"userId", "me"}});
    // while the opponent's cow still glides, a tap changes nothing
    ui.Click("point_2");
    engine.Step(1);
    EXPECT_EQ(Board()[1], -1);
    engine.Advance(0.6);

    // bad relayed input: logged as network warnings, nothing applied
    const auto before = Board();
    // My cow stands on 1 and the opponent's on 9. The placements name points off the board, a
    // taken one and a text instead of a number. The moves start from a free point, from my cow, or
    // end on a taken point, and they come while cows are still being placed. The shots aim at a
    // free point, at the shooter's own cow and off the board.
    const std::vector<std::pair<std::string, Engine::Json::Value>> bad = {
        {"morabaraba:add-cows", {{"userId", "opp"}, {"position", 25}}},
        {"morabaraba:add-cows", {{"userId", "opp"}, {"position", 0}}},
        {"morabaraba:add-cows", {{"userId", "opp"}, {"position", 1}}},
        {"morabaraba:add-cows", {{"userId", "opp"}, {"position", "x"}}},
        {"morabaraba:move-cow", {{"userId", "opp"}, {"fromPosition", 3}, {"toPosition", 4}}},
        {"morabaraba:move-cow", {{"userId", "opp"}, {"fromPosition", 1}, {"toPosition", 4}}},
        {"morabaraba:move-cow", {{"userId", "opp"}, {"fromPosition", 9}, {"toPosition", 1}}},
        {"morabaraba:drop-cow", {{"userId", "opp"}, {"opponentId", "me"}, {"position", 3}}},
        {"morabaraba:drop-cow", {{"userId", "opp"}, {"opponentId", "me"}, {"position", 9}}},
        {"morabaraba:drop-cow", {{"userId", "opp"}, {"opponentId", "me"}, {"position", 99}}},
    };
    for (const auto& [event, payload] : bad) {
        Emit(event, payload);
        // Compared after every packet, so a failure names the one that got through.
        EXPECT_EQ(Board(), before) << Engine::Json::Dump(payload);
    }
    EXPECT_TRUE(engine.LogContains("the packet is ignored"));
    // The board alone wouldn't show a wrong score or a waiting cow that was lost.
    EXPECT_EQ(m.LocalPlayer()->Score, 0);
    EXPECT_EQ(m.GetCows("me").size(), 12u);

    // a mill keeps the turn for the shot
    ui.Click("point_2");
    engine.Advance(1);
    Emit("change-turn-user", {{"userId", "opp"}});
    Emit("morabaraba:add-cows", {{"userId", "opp"}, {"position", 10}});
    Emit("change-turn-user", {{"userId", "me"}});
    engine.Advance(0.6);
    ui.Click("point_3");
    engine.Step(1);
    adds = Sent(HttpMethod::Post, "/api/v1/morabaraba/m1/cows");
    // Points 1, 2 and 3 make three placements; the refused taps added none.
    ASSERT_EQ(adds.size(), 3u);
    EXPECT_EQ(adds[2].body.value_or(""), R"({"position":3,"hasCompletedMill":true})");
    EXPECT_TRUE(m.CanShoot());
    EXPECT_EQ(ui.TextOf("turnText"), "Shoot one of your opponent's cows");
    engine.Advance(1);
    // while the shot is due, taps on a point or on an own cow do nothing
    ui.Click("point_4");
    ui.Click("cow_1");
    engine.Step(1);
    // The refused tap on point 4 would show at index 3.
    EXPECT_EQ(Board()[3], -1);
    EXPECT_EQ(Posts(), 3);
    ui.Click("cow_10");
    engine.Step(1);
    auto drops = Sent(HttpMethod::Post, "/api/v1/morabaraba/m1/cows/drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].body.value_or(""), R"({"position":10})");
    EXPECT_EQ(m.LocalPlayer()->Score, 1);
    EXPECT_EQ(ui.TextOf("player0/playerScoreHolder/playerScore"), "1");
    // The shot is applied on the phone at once, without waiting for a message from the server.
    EXPECT_EQ(Board()[9], -1);
    EXPECT_FALSE(m.CanShoot());
    engine.Advance(1);

    // the opponent leaves: the match ends here as a win, with no report
    Emit("user-left", {{"userId", "opp"}});
    ASSERT_TRUE(m.IsMatchOver());
    ASSERT_TRUE(ui.IsShown("twoPlayerResultsView"));
    EXPECT_EQ(ui.TextOf("twoPlayerResultsView/resultText"), "You won!");
    // Unlike the bot match, which reports once, a win by the opponent's leaving must not be
    // reported.
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/morabaraba/handle-end/m1"), 0);
}

TEST_F(MorabarabaMatch, AMatchInfoWithoutTheLocalPlayerLeavesTheMatchWaiting) {
    // The start names both players, but the info gives cows only to the opponent. Without a count
    // for the local player no state can be set up, so the phase stays at Waiting and a tap must
    // not reach the server.
    ScriptServer({"opp"}, "opp");
    EnterGame("MORABARABA", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    EXPECT_EQ(Mora().CurrentPhase(), Phase::Waiting);
    EXPECT_TRUE(Mora().GetCows("me").empty());
    UiDriver ui(engine);
    ui.TryClick("point_1");
    EXPECT_EQ(Posts(), 0);
}
