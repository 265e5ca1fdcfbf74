#include "../../matches/MatchFixture.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "games/dots_and_boxes/AI.h"
#include "games/dots_and_boxes/GameManager.h"
#include "games/dots_and_boxes/GameManagerView.h"
#include "matches/ResultsViews.h"

#include <map>

using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;
using namespace Games::DotsAndBoxes;

namespace {

const char* OK = R"({"message":"OK","data":true})";
constexpr auto H = Direction::Horizontal;
constexpr auto V = Direction::Vertical;

class DotsMatch : public MatchFixture {
protected:
    const std::string LINES = "/api/v1/dot-and-box/m1/lines";
    const std::string END = "/api/v1/dot-and-box/handle-end/m1";

    // The server of one match "m1": matchmaking, the match state and the play calls answered.
    void ScriptServer(const std::vector<std::pair<std::string, int>>& listed, const std::string& turnUserId) {
        auto& http = engine.Http();
        http.When(HttpMethod::Post, "/api/v1/dot-and-box/match-make").Reply(200, OK);
        http.When(HttpMethod::Delete, "/api/v1/dot-and-box/match-make").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/dot-and-box/match-make/with-bot").Reply(200, R"({"message":"OK","data":{}})");
        http.When(HttpMethod::Post, "/api/v1/matches/m1/leave").Reply(200, OK);
        http.When(HttpMethod::Post, END).Reply(200, OK);
        http.When(HttpMethod::Post, LINES).Reply(200, OK);
        Engine::Json::Value players = Engine::Json::Value::array();
        for (const auto& [id, score] : listed)
            players.push_back({{"userId", id}, {"score", score}});
        Engine::Json::Value info = {{"players", players}, {"turnUserId", turnUserId}};
        http.When(HttpMethod::Get, "/api/v1/dot-and-box/m1")
            .Reply(200, Engine::Json::Dump(Engine::Json::Value{{"message", "OK"}, {"data", info}}));
    }

    static GameManager& Dots() { return dynamic_cast<GameManager&>(Manager()); }
    int Index(Direction d, int x, int y) { return *Dots().State()->Board().IndexOf(d, x, y); }
    static std::string Name(Direction d, int x, int y) { return DotsAndBoxesBoard::LineName({d, x, y}); }
    void Relay(const std::string& userId, Direction d, int x, int y, bool box) {
        Emit("dot-and-box:add-line", {{"userId", userId},
                                      {"posX", x},
                                      {"posY", y},
                                      {"direction", d == H ? "HORIZONTAL" : "VERTICAL"},
                                      {"hasCompletedBox", box}});
    }
    void Turn(const std::string& userId) { Emit("change-turn-user", {{"userId", userId}}); }
    // The first undrawn line, in line order.
    LineKey FirstFree() {
        const auto* s = Dots().State();
        for (int line = 0; line < s->Board().LineCount(); ++line)
            if (!s->IsDrawn(line)) return s->Board().LineAt(line);
        return {};
    }
    // "match-ended" as the server would send it for the report the client posted.
    void EmitEndFromReport() {
        auto sent = Sent(HttpMethod::Post, END);
        ASSERT_FALSE(sent.empty());
        Engine::Json::Value players = Engine::Json::Value::array();
        const auto body = BodyOf(sent.back());
        for (const auto& r : body["results"])
            players.push_back({{"id", r["id"]},
                               {"score", r["score"]},
                               {"result", r["result"]},
                               {"xp", 10},
                               {"coins", r["result"] == "WIN" ? 100 : r["result"] == "DRAW" ? 50 : 0}});
        Emit("match-ended", {{"players", players}});
    }
    // Both sides draw the first free line on their turns until every line is drawn; the test plays the
    // server: it relays the opponent's lines and names the next player after a line without a box.
    void PlayOnlineToTheEnd(bool meFirst) {
        ScriptServer({{"me", 0}, {"opp", 0}}, meFirst ? "me" : "opp");
        EnterGame("DOT_LINE", 0);
        if (meFirst)
            EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
        else
            EmitStart("m1", {Profile("opp", "Rival"), Profile("me", "Me")});
        engine.Step(2);
        auto& m = Dots();
        UiDriver ui(engine);
        int guard = 0;
        while (!m.State()->IsOver() && ++guard < 200) {
            const LineKey next = FirstFree();
            const bool closes = m.State()->WouldClose(*m.State()->Board().IndexOf(next));
            if (m.IsMyTurn()) {
                ASSERT_TRUE(m.CanPlace());
                ui.Click(DotsAndBoxesBoard::LineName(next));
                if (!closes && !m.State()->IsOver()) Turn("opp");
            } else {
                Relay("opp", next.Dir, next.X, next.Y, closes);
                if (!closes && !m.State()->IsOver()) Turn("me");
            }
        }
        ASSERT_TRUE(m.State()->IsOver());
        EXPECT_EQ(m.LocalPlayer()->Score + m.OpponentPlayers()[0]->Score, 16);
        EXPECT_EQ(m.LocalPlayer()->Score, m.State()->Score(GameManager::LOCAL_SEAT));
    }
    void StartOnline(const std::string& turnUserId, int myScore = 0, int theirScore = 0) {
        ScriptServer({{"me", myScore}, {"opp", theirScore}}, turnUserId);
        EnterGame("DOT_LINE", 0);
        EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
        engine.Step(2);
    }
};

} // namespace

TEST_F(DotsMatch, TheSceneBuildsTheShippedGridWithNamedLinesAndBoxesThatKnowTheirSides) {
    ScriptServer({{"me", 0}}, "me");
    EnterGame("DOT_LINE", 0);
    auto& m = Dots();
    ASSERT_NE(m.State(), nullptr);
    EXPECT_EQ(m.currentLines.size(), 40u);
    ASSERT_EQ(m.currentBoxes.size(), 4u);
    ASSERT_EQ(m.currentBoxes[0].size(), 4u);
    // lines in wire order: horizontals first, i outer, j inner
    EXPECT_EQ(m.currentLines[0]->GameObject().Name(), "line_H_0_0");
    EXPECT_EQ(m.currentLines[1]->GameObject().Name(), "line_H_0_1");
    EXPECT_EQ(m.currentLines[20]->GameObject().Name(), "line_V_0_0");
    auto* box = m.currentBoxes[1][2].Get();
    EXPECT_EQ(box->BottomLine->GameObject().Name(), "line_H_1_2");
    EXPECT_EQ(box->TopLine->GameObject().Name(), "line_H_1_3");
    EXPECT_EQ(box->LeftLine->GameObject().Name(), "line_V_1_2");
    EXPECT_EQ(box->RightLine->GameObject().Name(), "line_V_2_2");
    // undrawn lines are black at the smallest alpha; box colours alternate in the order made
    EXPECT_EQ(m.currentLines[7]->image->Color(), Line::UNDRAWN_COLOR);
    EXPECT_EQ(m.currentBoxes[0][0]->image->Color(), m.boxColors[0]);
    EXPECT_EQ(m.currentBoxes[0][1]->image->Color(), m.boxColors[1]);
    EXPECT_EQ(m.currentBoxes[0][2]->image->Color(), m.boxColors[0]);
    // the frame: 2 * width + 4 spacings each way, first under the holder; the board centred on it
    auto* frame = dynamic_cast<Engine::RectTransform*>(&m.currentFrame->GameObject().GetTransform());
    const float side = 2 * m.frameSettings.Width + 4 * m.distanceBetweenDots;
    EXPECT_EQ(frame->SizeDelta(), (Engine::Vector2{side, side}));
    EXPECT_EQ(frame->AnchoredPosition(), (Engine::Vector2{0, 0}));
    EXPECT_EQ(m.holder->Children().front().get(), &m.currentFrame->GameObject());
    EXPECT_EQ(m.holder->Children().back()->Name(), "dot_4_4");
    auto* corner = dynamic_cast<Engine::RectTransform*>(&m.currentDots[0][0]->GetTransform());
    EXPECT_EQ(corner->AnchoredPosition(), (Engine::Vector2{-2 * m.distanceBetweenDots, -2 * m.distanceBetweenDots}));
    // waiting for the match: no turn title, no timer
    UiDriver ui(engine);
    EXPECT_EQ(m.CurrentPhase(), GameManager::Phase::Waiting);
    EXPECT_FALSE(ui.IsShown("turnTitle"));
    EXPECT_FALSE(ui.IsShown("timerBar"));
    EXPECT_EQ(ui.TextOf("gridRow0"), "   0   1   2   3   4");
    EXPECT_EQ(ui.TextOf("gridRow1"), "4  o   o   o   o   o");
}

TEST_F(DotsMatch, OnlineTheLocalLinesArePostedTheRelayedOnesAppliedAndOnlyABoxKeepsTheTurn) {
    StartOnline("me");
    auto& m = Dots();
    UiDriver ui(engine);
    ASSERT_EQ(m.CurrentPhase(), GameManager::Phase::Placing);
    EXPECT_EQ(ui.TextOf("turnTitle"), "Your turn");
    EXPECT_EQ(ui.TextOf("player1/playerName"), "Rival");

    // a line that closes nothing: posted without a user id; a second tap before the turn change does nothing
    ui.Click(Name(H, 2, 0));
    auto posts = Sent(HttpMethod::Post, LINES);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body.value_or(""), R"({"posX":2,"posY":0,"direction":"HORIZONTAL","hasCompletedBox":false})");
    EXPECT_EQ(m.currentLines[Index(H, 2, 0)]->image->Color(), m.localPlayerColor);
    ui.Click(Name(H, 3, 0));
    EXPECT_EQ(Count(HttpMethod::Post, LINES), 1);
    EXPECT_FALSE(m.State()->IsDrawn(Index(H, 3, 0)));
    // the server's copy of the own line changes nothing
    Relay("me", H, 3, 0, false);
    EXPECT_FALSE(m.State()->IsDrawn(Index(H, 3, 0)));

    Turn("opp");
    EXPECT_EQ(ui.TextOf("turnTitle"), "Rival's turn");
    // out of turn a tap changes nothing and sends nothing
    ui.Click(Name(V, 0, 0));
    EXPECT_FALSE(m.State()->IsDrawn(Index(V, 0, 0)));
    EXPECT_EQ(Count(HttpMethod::Post, LINES), 1);

    // the opponent closes box (0, 0) with its fourth side: the box is theirs and they play on
    Relay("opp", H, 0, 0, false);
    Relay("opp", H, 0, 1, false);
    Relay("opp", V, 0, 0, false);
    EXPECT_EQ(m.OpponentPlayers()[0]->Score, 0);
    Relay("opp", V, 1, 0, true);
    EXPECT_EQ(m.OpponentPlayers()[0]->Score, 1);
    EXPECT_EQ(m.currentBoxes[0][0]->OccupiedByUser, "opp");
    EXPECT_EQ(m.currentBoxes[0][0]->image->Color(), m.OpponentBoxColor());
    EXPECT_EQ(m.currentLines[Index(V, 1, 0)]->image->Color(), m.GetOpponentPlayerColor(0));
    EXPECT_EQ(ui.TextOf("player1/playerScoreHolder/playerScore"), "1");
    // the text grid: box (0, 0) sits in the row above the bottom dots, between its two vertical sides
    EXPECT_EQ(ui.TextOf("gridRow8").substr(0, 8), " 0 | O |");

    // it draws on: the third sides of boxes (1, 0) and (1, 1); then the turn passes
    Relay("opp", H, 1, 0, false);
    Relay("opp", V, 2, 0, false);
    Relay("opp", H, 1, 2, false);
    Relay("opp", V, 1, 1, false);
    Relay("opp", V, 2, 1, false);
    Turn("me");
    ASSERT_TRUE(m.CanPlace());
    // one line closes both: two points, and the same player draws again at once
    ui.Click(Name(H, 1, 1));
    posts = Sent(HttpMethod::Post, LINES);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(BodyOf(posts[1])["hasCompletedBox"], true);
    EXPECT_EQ(m.LocalPlayer()->Score, 2);
    EXPECT_EQ(m.playerBoxes.size(), 2u);
    EXPECT_EQ(m.currentBoxes[1][0]->image->Color(), m.MyBoxColor());
    EXPECT_EQ(ui.TextOf("player0/playerScoreHolder/playerScore"), "2");
    EXPECT_EQ(ui.TextOf("gridRow6"), " 1     | M |        ");
    ui.Click(Name(V, 4, 3));
    EXPECT_EQ(Count(HttpMethod::Post, LINES), 3);
    EXPECT_TRUE(m.State()->IsDrawn(Index(V, 4, 3)));
}

TEST_F(DotsMatch, RelayedLinesOutsideTheGridUnknownOrDrawnAlreadyAreIgnoredAndTheMatchGoesOn) {
    StartOnline("opp");
    auto& m = Dots();
    Relay("opp", V, 1, 1, false);
    ASSERT_EQ(m.State()->DrawnCount(), 1);
    const auto colour = m.currentLines[Index(V, 1, 1)]->image->Color();
    struct Case {
        const char* what;
        Engine::Json::Value payload;
        const char* logged; // none: the channel reports a packet that does not read, and raises nothing
    } cases[] = {
        {"outside the grid",
         {{"userId", "opp"}, {"posX", 4}, {"posY", 0}, {"direction", "HORIZONTAL"}, {"hasCompletedBox", false}},
         "No line of the grid has these coordinates; it is ignored. Data: {\"userId\":\"opp\",\"posX\":4"},
        {"negative",
         {{"userId", "opp"}, {"posX", -1}, {"posY", 0}, {"direction", "VERTICAL"}, {"hasCompletedBox", false}},
         "No line of the grid has these coordinates; it is ignored. Data: {\"userId\":\"opp\",\"posX\":-1"},
        {"unknown direction",
         {{"userId", "opp"}, {"posX", 0}, {"posY", 0}, {"direction", "DIAGONAL"}, {"hasCompletedBox", false}},
         nullptr},
        {"drawn already",
         {{"userId", "opp"}, {"posX", 1}, {"posY", 1}, {"direction", "VERTICAL"}, {"hasCompletedBox", true}},
         "The line is drawn already; it is ignored."},
        {"not a line at all", Engine::Json::Value("line"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int reported = engine.UnhandledCount();
        Emit("dot-and-box:add-line", c.payload);
        EXPECT_EQ(m.State()->DrawnCount(), 1);
        EXPECT_EQ(m.OpponentPlayers()[0]->Score, 0);
        if (c.logged)
            EXPECT_TRUE(engine.LogContains(c.logged));
        else
            EXPECT_EQ(engine.UnhandledCount(), reported + 1);
    }
    EXPECT_EQ(m.currentLines[Index(V, 1, 1)]->image->Color(), colour);
    // the match goes on
    Relay("opp", H, 0, 0, false);
    EXPECT_EQ(m.State()->DrawnCount(), 2);
    EXPECT_FALSE(m.IsMatchOver());
}

TEST_F(DotsMatch, TheMatchStateMayStartOnTheOpponentsTurnWithTheListedScores) {
    StartOnline("opp", 3, 5);
    auto& m = Dots();
    UiDriver ui(engine);
    EXPECT_EQ(m.UserTurnId(), "opp");
    EXPECT_FALSE(m.CanPlace());
    EXPECT_EQ(ui.TextOf("player0/playerScoreHolder/playerScore"), "3");
    EXPECT_EQ(ui.TextOf("player1/playerScoreHolder/playerScore"), "5");
    // halfway through the 15 s turn the bar and the panel on turn stand at a half
    engine.Advance(7.5);
    auto* bar = m.GameObject().FindChild("timerBar")->GetComponent<Engine::Ui::Slider>();
    EXPECT_NEAR(bar->Value(), 0.5f, 0.02f);
    auto* fill = m.playerInfoViews[1]->timer.Get();
    EXPECT_NEAR(fill->FillAmount(), 0.5f, 0.02f);
    EXPECT_NEAR(m.playerInfoViews[0]->timer->FillAmount(), 0.0f, 0.001f);
}

TEST_F(DotsMatch, AMatchStateWithoutTheLocalPlayerLeavesTheMatchWaiting) {
    ScriptServer({{"opp", 0}}, "opp");
    EnterGame("DOT_LINE", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    EXPECT_EQ(Dots().CurrentPhase(), GameManager::Phase::Waiting);
    EXPECT_TRUE(engine.LogContains("does not list the local player"));
}

TEST_F(DotsMatch, AnOnlineMatchPlayedToTheLastLineIsReportedByTheFirstPlayer) {
    PlayOnlineToTheEnd(true);
    auto& m = Dots();
    UiDriver ui(engine);
    auto report = Sent(HttpMethod::Post, END);
    ASSERT_EQ(report.size(), 1u);
    const auto rows = BodyOf(report[0])["results"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["id"], "me");
    EXPECT_EQ(rows[0]["score"], m.LocalPlayer()->Score);
    EXPECT_EQ(rows[1]["score"], m.OpponentPlayers()[0]->Score);
    EmitEndFromReport();
    EXPECT_TRUE(ui.IsShown("twoPlayerResultsView"));
    EXPECT_EQ(m.CurrentPhase(), GameManager::Phase::Finished);
    EXPECT_FALSE(ui.IsShown("turnTitle"));
    EXPECT_FALSE(ui.IsShown("timerBar"));
    EXPECT_EQ(ui.TextOf("twoPlayerResultsView/playerScoreText"), std::to_string(m.LocalPlayer()->Score));
}

TEST_F(DotsMatch, TheLastLineOnTheOtherClientPostsNoReportAndWaitsForTheServer) {
    PlayOnlineToTheEnd(false);
    UiDriver ui(engine);
    EXPECT_EQ(Count(HttpMethod::Post, END), 0);
    EXPECT_FALSE(ui.IsShown("twoPlayerResultsView"));
    EXPECT_TRUE(Dots().IsMatchStarted());
}

TEST_F(DotsMatch, WhenTheOpponentLeavesTheLonePlayerEndsTheMatchWithoutARequest) {
    StartOnline("opp");
    UiDriver ui(engine);
    Emit("user-left", {{"userId", "opp"}});
    EXPECT_TRUE(ui.IsShown("twoPlayerResultsView"));
    EXPECT_EQ(ui.TextOf("twoPlayerResultsView/resultText"), "You won!");
    EXPECT_EQ(Count(HttpMethod::Post, END), 0);
    EXPECT_EQ(ui.TextOf("player1/playerName"), "Waiting for a player");
}

TEST_F(DotsMatch, ABotMatchIsPlayedByTapsToTheResultsPanel) {
    Engine::Random::Seed(5);
    ScriptServer({{"me", 0}}, "me");
    EnterGame("DOT_LINE", 0);
    engine.Advance(10.5); // the bot fallback
    auto& m = Dots();
    ASSERT_TRUE(m.StartedWithBot());
    auto* ai = m.GameObject().GetComponent<AI>();
    ASSERT_NE(ai, nullptr);
    // before the match the bot's own first raise is dropped: the turn comes with the match state
    EXPECT_EQ(m.UserTurnId(), "");
    EmitStart("m1", {Profile("me", "Me")});
    engine.Step(2);
    ASSERT_EQ(m.Users().size(), 2u);
    EXPECT_EQ(m.UserTurnId(), "me");
    UiDriver ui(engine);
    EXPECT_EQ(ui.TextOf("turnTitle"), "Your turn");

    // a line without a box hands the turn to the bot, which draws after 1 to 2.5 s
    ui.Click(Name(H, 0, 0));
    EXPECT_EQ(m.UserTurnId(), ai->BotId());
    engine.Advance(0.95);
    EXPECT_EQ(m.State()->DrawnCount(), 1);
    engine.Advance(1.6);
    EXPECT_EQ(m.State()->DrawnCount(), 2);

    Engine::Random::Seed(11);
    int myLines = 0, botTurns = 0;
    double elapsed = 0;
    std::string lastTurn = "me";
    while (!m.IsMatchOver() && elapsed < 600) {
        if (m.UserTurnId() != lastTurn) {
            lastTurn = m.UserTurnId();
            if (lastTurn == ai->BotId()) ++botTurns;
        }
        if (m.IsMyTurn() && m.CanPlace()) {
            const LineKey next = FirstFree();
            const bool closes = m.State()->WouldClose(*m.State()->Board().IndexOf(next));
            ui.Click(DotsAndBoxesBoard::LineName(next));
            ++myLines;
            // a box keeps the turn; otherwise the bot plays after its think time
            EXPECT_EQ(m.UserTurnId(), closes || m.IsMatchOver() ? "me" : ai->BotId());
            continue;
        }
        engine.Advance(0.25);
        elapsed += 0.25;
    }
    ASSERT_TRUE(m.IsMatchOver());
    EXPECT_GT(myLines, 0);
    EXPECT_GT(botTurns, 0);
    // nothing is posted per line in a bot match
    EXPECT_EQ(Count(HttpMethod::Post, LINES), 0);
    EXPECT_TRUE(engine.LogContains("DotsAndBoxesSocket:: EmitOnAddLine:: Line add emitted."));
    auto report = Sent(HttpMethod::Post, END);
    ASSERT_EQ(report.size(), 1u);
    const auto rows = BodyOf(report[0])["results"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["id"], ai->BotId());
    EXPECT_EQ(rows[1]["isBot"], true);
    EXPECT_EQ(rows[0]["score"].get<int>() + rows[1]["score"].get<int>(), 16);
    EmitEndFromReport();
    EXPECT_TRUE(ui.IsShown("twoPlayerResultsView"));
    // a turn naming the bot after the end starts no move
    Turn(ai->BotId());
    EXPECT_FALSE(ai->IsThinking());
}

TEST_F(DotsMatch, TheBotClosesAThreeSidedBoxWithItsChanceAndOtherwiseDrawsAFreeLine) {
    ScriptServer({{"me", 0}}, "me");
    EnterGame("DOT_LINE", 0);
    auto& m = Dots();
    auto draw = [&](Direction d, int x, int y) { m.OnLineSelected(*m.FindLine({d, x, y}), "me"); };
    // three sides of box (0, 0); the bot is added outside a bot match, so its first raise is dropped
    draw(H, 0, 0);
    draw(H, 0, 1);
    draw(V, 0, 0);
    auto& ai = m.GameObject().AddComponent<AI>();
    ai.Init("Bot 7");
    EXPECT_EQ(m.UserTurnId(), "");
    struct Case {
        const char* what;
        std::vector<LineKey> extra;
        std::vector<LineKey> closing; // the missing sides
        double low, high;             // the share of closing choices
    } cases[] = {
        // 0.6, plus the free line's small chance of being the closing one
        {"one box with three sides", {}, {{V, 1, 0}}, 0.55, 0.68},
        {"two boxes with three sides", {{H, 3, 4}, {V, 3, 3}, {V, 4, 3}}, {{V, 1, 0}, {H, 3, 3}}, 0.56, 0.70},
    };
    Engine::Random::Seed(99);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& k : c.extra)
            draw(k.Dir, k.X, k.Y);
        std::map<int, int> picked;
        int closing = 0;
        const int trials = 2000;
        for (int t = 0; t < trials; ++t) {
            const auto choice = ai.ChooseLine();
            ASSERT_NE(choice.line, nullptr);
            const int line = *m.State()->Board().IndexOf(choice.line->Key());
            ASSERT_FALSE(m.State()->IsDrawn(line));
            ASSERT_EQ(choice.completesBox, m.State()->WouldClose(line));
            closing += choice.completesBox;
            ++picked[line];
        }
        const double share = static_cast<double>(closing) / trials;
        EXPECT_GT(share, c.low);
        EXPECT_LT(share, c.high);
        // each box with three sides is picked alike
        for (const auto& k : c.closing)
            EXPECT_NEAR(static_cast<double>(picked[Index(k.Dir, k.X, k.Y)]) / trials,
                        0.6 / static_cast<double>(c.closing.size()) + 0.4 / 37, 0.05);
    }
    // with every line drawn the bot has no line, and says so
    for (int line = 0; line < m.State()->Board().LineCount(); ++line)
        if (!m.State()->IsDrawn(line)) m.OnLineSelected(*m.currentLines[static_cast<size_t>(line)], "me");
    EXPECT_EQ(ai.ChooseLine().line, nullptr);
    EXPECT_TRUE(engine.LogContains("DotsAndBoxesGameManager:: GetEmptySpot:: Theres is no empty line available"));
}
