#include "../../matches/MatchFixture.h"
#include "engine/core/Console.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "games/ludo/AI.h"
#include "games/ludo/GameManager.h"
#include "games/ludo/GameManagerView.h"
#include "matches/ResultsViews.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <array>

using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;
using Games::Ludo::LudoBoard;
using Games::Ludo::LudoToken;
using Games::Ludo::TokenColor;
using Games::Ludo::TokenController;

namespace {

const char* OK = R"({"message":"OK","data":true})";

class LudoMatch : public MatchFixture {
protected:
    // The server of one match "m1": matchmaking, the match state and every Ludo call answered.
    void ScriptServer(const std::vector<std::string>& listed, const std::string& turnUserId) {
        auto& http = engine.Http();
        http.When(HttpMethod::Post, "/api/v1/ludo/match-make").Reply(200, OK);
        http.When(HttpMethod::Delete, "/api/v1/ludo/match-make").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/ludo/match-make/with-bot")
            .Reply(200, R"({"message":"OK","data":{}})");
        http.When(HttpMethod::Post, "/api/v1/matches/m1/leave").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/ludo/handle-end/m1").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice").Reply(200, OK);
        http.When(HttpMethod::Post, "/api/v1/ludo/m1/skip-turn").Reply(200, OK);
        Engine::Json::Value players = Engine::Json::Value::array();
        for (const auto& id : listed) {
            Engine::Json::Value tokens = Engine::Json::Value::array();
            for (int k = 0; k < 4; ++k) {
                const std::string tokenId = "t-" + id + "-" + std::to_string(k);
                tokens.push_back({{"id", tokenId}, {"position", 0}});
                http.When(HttpMethod::Post, "/api/v1/ludo/m1/tokens/" + tokenId + "/move").Reply(200, OK);
            }
            players.push_back({{"userId", id}, {"tokens", tokens}});
        }
        Engine::Json::Value info = {{"players", players}, {"turnUserId", turnUserId}};
        http.When(HttpMethod::Get, "/api/v1/ludo/m1")
            .Reply(200, Engine::Json::Dump(Engine::Json::Value{{"message", "OK"}, {"data", info}}));
    }

    static Games::Ludo::GameManager& Ludo() { return dynamic_cast<Games::Ludo::GameManager&>(Manager()); }

    int MoveCount() {
        int n = 0;
        for (const auto& r : engine.Http().Requests())
            if (r.method == HttpMethod::Post && r.path.find("/tokens/") != std::string::npos) ++n;
        return n;
    }

    // The number the test's server draws for the local player (seat 0): the exact rest for the token on
    // the board, at most 6; a six while every token is at home.
    static int ChooseNumber(const Games::Ludo::GameManager& m) {
        const auto* s = m.State();
        const auto& board = s->Board();
        for (int k = 0; k < 4; ++k) {
            const LudoToken t{0, k};
            if (s->IsAtHome(t) || s->HasReachedEnd(t)) continue;
            const int rest = board.PathLength(TokenColor::Blue) - 1 -
                             board.PlaceInPath(TokenColor::Blue, s->PositionOf(t));
            return std::min(6, rest);
        }
        return 6;
    }

    // A selectable token of the local player, one already on the board first.
    static TokenController* TokenToTap(const Games::Ludo::GameManager& m) {
        TokenController* pick = nullptr;
        for (const auto& ref : m.AllTokens())
            if (auto* t = ref.Get(); t && t->IsSelectable()) {
                if (!m.State()->IsAtHome({t->Seat(), t->Number()})) return t;
                if (!pick) pick = t;
            }
        return pick;
    }

    // Plays the local player's turns by taps until the match is over; the server's part is the test's: it
    // draws the local player's numbers and answers the end report with "match-ended".
    void PlayToTheEnd(double maxSeconds) {
        UiDriver ui(engine);
        auto& m = Ludo();
        bool clickedOutOfTurn = false;
        bool ended = false;
        int taps = 0;
        double elapsed = 0;
        while (!m.IsMatchOver() && elapsed < maxSeconds) {
            auto* die = m.dice.Get();
            ASSERT_NE(die, nullptr);
            if (Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1") > 0) {
                EmitEndFromReport();
                ended = true;
                break;
            }
            if (m.IsMyTurn() && die->IsWaitingToRoll() && !m.IsTokenMoving()) {
                const int before = Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice");
                ui.Click("dice");
                ASSERT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice"), before + 1);
                // a second tap while the number is on its way asks for nothing
                ui.Click("dice");
                ASSERT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice"), before + 1);
                Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", ChooseNumber(m)}});
            } else if (auto* t = TokenToTap(m)) {
                ui.Click(Engine::Ref<Engine::SceneObject>(t->GameObject()));
                ++taps;
                engine.Step(1);
            } else {
                if (!m.IsMyTurn() && !die->IsRolling() && !clickedOutOfTurn) {
                    // the die cannot be rolled for somebody else
                    const int before = Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice");
                    ui.Click("dice");
                    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice"), before);
                    EXPECT_GT(die->errorText->Alpha(), 0.99f);
                    clickedOutOfTurn = true;
                }
                engine.Advance(0.25);
                elapsed += 0.25;
            }
        }
        if (!ended && Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1") > 0) EmitEndFromReport();
        EXPECT_TRUE(clickedOutOfTurn);
        EXPECT_GT(taps, 0);
        // the bots played their turns on the phone
        EXPECT_TRUE(engine.LogContains("LudoSocket:: EmitOnDiceRolled:: Dice roll emitted."));
        EXPECT_TRUE(engine.LogContains("LudoSocket:: EmitOnTokenMoved:: Token move emitted."));
    }

    // "match-ended" as the server would send it for the report the client posted.
    void EmitEndFromReport() {
        auto sent = Sent(HttpMethod::Post, "/api/v1/ludo/handle-end/m1");
        ASSERT_FALSE(sent.empty());
        auto rows = BodyOf(sent.back())["results"];
        Engine::Json::Value players = Engine::Json::Value::array();
        for (const auto& r : rows)
            players.push_back({{"id", r["id"]},
                               {"score", r["score"]},
                               {"result", r["result"]},
                               {"xp", 10},
                               {"coins", r["result"] == "WIN" ? 50 : 0}});
        Emit("match-ended", {{"players", players}});
    }

    // A bot match of the mode from the fallback to the results panel.
    void PlayBotMatch(int mode) {
        Engine::Random::Seed(7);
        ScriptServer({"me"}, "somebody");
        EnterGame("MENCH", mode);
        const int players = mode == 0 ? 2 : 4;
        engine.Advance(10.5); // the bot fallback
        auto& m = Ludo();
        ASSERT_TRUE(m.StartedWithBot());
        ASSERT_EQ(m.GameObject().GetComponents<Games::Ludo::AI>().size(), static_cast<size_t>(players - 1));
        EmitStart("m1", {Profile("me", "Me")});
        engine.Step(2);
        ASSERT_EQ(m.Users().size(), static_cast<size_t>(players));
        // the server's tokens for the player, generated ones for each bot
        ASSERT_EQ(m.AllTokens().size(), static_cast<size_t>(4 * players));
        EXPECT_EQ(m.FindToken("t-me-0")->Seat(), 0);
        EXPECT_EQ(m.FindToken(m.Users()[1]->Id + "3")->Seat(), 1);
        // the local player always begins a bot match
        EXPECT_EQ(m.UserTurnId(), "me");
        UiDriver ui(engine);
        EXPECT_EQ(ui.TextOf("turnTitle"), "Your turn");
        EXPECT_TRUE(ui.IsShown("timerBar"));
        EXPECT_FALSE(ui.IsShown("blueScoreCounter"));

        PlayToTheEnd(4000);
        ASSERT_TRUE(m.IsMatchOver());
        // nothing is posted per move in a bot match
        EXPECT_EQ(MoveCount(), 0);
        const std::string panel = players == 2 ? "twoPlayerResultsView" : "fourPlayerResultsView";
        ASSERT_TRUE(ui.IsShown(panel));
        EXPECT_EQ(m.LocalPlayer()->Score, 4); // the test's numbers are the best ones
        EXPECT_EQ(ui.TextOf(panel + "/resultText"), "You won!");
        EXPECT_FALSE(ui.IsShown("turnTitle"));
        EXPECT_FALSE(ui.IsShown("dice"));
        EXPECT_FALSE(ui.IsShown("timerBar"));
        EXPECT_TRUE(ui.IsShown("blueScoreCounter"));
        EXPECT_EQ(ui.TextOf("blueScoreCounterText"), "4");
        EXPECT_EQ(increased, (std::vector<int>{50}));
    }
};

TEST_F(LudoMatch, ATwoPlayerBotMatchIsPlayedByTapsToTheResultsPanel) {
    PlayBotMatch(0);
}

TEST_F(LudoMatch, AFourPlayerBotMatchIsPlayedByTapsToTheResultsPanel) {
    PlayBotMatch(1);
}

TEST_F(LudoMatch, AnOnlineMatchPostsTheLocalMovesAppliesTheRelayedOnesAndEndsWhenTheOpponentLeaves) {
    ScriptServer({"me", "opp"}, "me");
    engine.Http().When(HttpMethod::Post, "/api/v1/ludo/m1/tokens/t-me-0/move").Reply(200, OK, "", 1.0);
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    auto& m = Ludo();
    UiDriver ui(engine);
    const auto& board = m.State()->Board();
    // the opponent was listed by the server: its generated list finds no free spot
    EXPECT_EQ(m.AllTokens().size(), 8u);
    EXPECT_TRUE(engine.LogContains("Ludo:: GameManager:: AddTokenToBoard:: There is no init empty space!"));
    EXPECT_EQ(m.FindToken("t-opp-0")->Seat(), 1);
    EXPECT_EQ(ui.TextOf("player1/playerName"), "Rival");
    EXPECT_EQ(ui.TextOf("turnTitle"), "Your turn");

    // a six: every home token may leave; two quick taps make one move
    ui.Click("dice");
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice"), 1);
    Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 6}});
    engine.Advance(3.1);
    EXPECT_EQ(ui.TextOf("turnTitle"), "Choose a token");
    ui.Click("token_blue_0");
    ui.TryClick("token_blue_1");
    engine.Step(2);
    auto moves = Sent(HttpMethod::Post, "/api/v1/ludo/m1/tokens/t-me-0/move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(BodyOf(moves[0])["toPosition"], board.Start(TokenColor::Blue));
    EXPECT_EQ(BodyOf(moves[0])["shouldChangeTurn"], false);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/tokens/t-me-1/move"), 0);
    // the server's copy of the own move changes nothing
    Emit("ludo:move-token",
         {{"userId", "me"}, {"tokenId", "t-me-1"}, {"toPosition", board.Start(TokenColor::Blue)}});
    EXPECT_TRUE(m.State()->IsAtHome({0, 1}));
    engine.Advance(1.2);
    // after a six the same player rolls again
    EXPECT_EQ(m.UserTurnId(), "me");
    EXPECT_EQ(ui.TextOf("turnTitle"), "Your turn");
    ui.Click("dice");
    Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 2}});
    engine.Advance(3.1);
    // one movable token moves by itself
    moves = Sent(HttpMethod::Post, "/api/v1/ludo/m1/tokens/t-me-0/move");
    ASSERT_EQ(moves.size(), 2u);
    const int two = board.Path(TokenColor::Blue)[2];
    EXPECT_EQ(BodyOf(moves[1])["toPosition"], two);
    EXPECT_EQ(BodyOf(moves[1])["shouldChangeTurn"], true);
    engine.Advance(1.5);
    EXPECT_EQ(m.UserTurnId(), "opp");
    EXPECT_EQ(ui.TextOf("turnTitle"), "Rival's turn");
    EXPECT_EQ(m.FindToken("t-me-0")->CurrentPosition()->Index(), two);

    // out of turn the die asks for nothing
    ui.Click("dice");
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice"), 2);

    // the opponent's roll and relayed move; its token lands on ours and sends it home
    Emit("ludo:roll-dice", {{"userId", "opp"}, {"diceNumber", 6}});
    engine.Advance(3.1);
    EXPECT_EQ(MoveCount(), 2);
    Emit("ludo:move-token", {{"userId", "opp"}, {"tokenId", "t-opp-0"}, {"toPosition", two}});
    engine.Advance(3);
    EXPECT_EQ(m.FindToken("t-opp-0")->CurrentPosition()->Index(), two);
    EXPECT_EQ(m.FindToken("t-me-0")->CurrentPosition()->Index(), board.HomeSpots(TokenColor::Blue)[0]);
    EXPECT_TRUE(m.State()->IsAtHome({0, 0}));
    // the victim's return home is posted too
    moves = Sent(HttpMethod::Post, "/api/v1/ludo/m1/tokens/t-me-0/move");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(BodyOf(moves[2])["toPosition"], board.HomeSpots(TokenColor::Blue)[0]);
    // an unknown token is ignored
    Emit("ludo:move-token", {{"userId", "opp"}, {"tokenId", "nope"}, {"toPosition", two}});
    EXPECT_TRUE(engine.LogContains("no such token or position"));

    // the opponent leaves: the match ends here as a win
    Emit("user-left", {{"userId", "opp"}});
    ASSERT_TRUE(m.IsMatchOver());
    ASSERT_TRUE(ui.IsShown("twoPlayerResultsView"));
    EXPECT_EQ(ui.TextOf("twoPlayerResultsView/resultText"), "You won!");
    EXPECT_EQ(ui.TextOf("player1/playerName"), "Waiting for a player");
    EXPECT_FALSE(ui.IsShown("dice"));
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1"), 0);
}

// The opponent's client may move and the server name the next player while the die here still spins the
// opponent's number: at the end of the spin that number must not play the new turn.
struct StaleRollCase {
    const char* name;
    int number;      // the opponent's roll
    bool movedFirst; // its move is relayed before the turn passes
    bool turnPasses; // "change-turn-user" names the local player during the spin
    friend void PrintTo(const StaleRollCase& c, std::ostream* os) { *os << c.name; }
};

class LudoStaleRoll : public LudoMatch, public ::testing::WithParamInterface<StaleRollCase> {};

TEST_P(LudoStaleRoll, AnOpponentsRollThatEndsAfterTheTurnPassedDecidesNothing) {
    const auto& c = GetParam();
    ScriptServer({"me", "opp"}, "opp");
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    auto& m = Ludo();
    UiDriver ui(engine);
    const auto& board = m.State()->Board();
    // the opponent's token already stands on its start square
    Emit("ludo:roll-dice", {{"userId", "opp"}, {"diceNumber", 6}});
    engine.Advance(3.1);
    Emit("ludo:move-token",
         {{"userId", "opp"}, {"tokenId", "t-opp-0"}, {"toPosition", board.Start(TokenColor::Green)}});
    engine.Advance(1);
    ASSERT_EQ(m.UserTurnId(), "opp");

    Emit("ludo:roll-dice", {{"userId", "opp"}, {"diceNumber", c.number}});
    engine.Advance(1);
    ASSERT_TRUE(m.dice->IsRolling());
    const int target = board.Path(TokenColor::Green)[static_cast<size_t>(c.number)];
    if (c.movedFirst)
        Emit("ludo:move-token", {{"userId", "opp"}, {"tokenId", "t-opp-0"}, {"toPosition", target}});
    if (c.turnPasses) Emit("change-turn-user", {{"userId", "me"}});
    engine.Advance(2.5);
    ASSERT_FALSE(m.dice->IsRolling());
    engine.Advance(2);

    // nothing was posted for the local player, and its turn is still to be rolled
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/skip-turn"), 0);
    EXPECT_EQ(MoveCount(), 0);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice"), 0);
    for (const auto& t : m.AllTokens())
        EXPECT_FALSE(t.Get()->IsSelectable());
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(m.State()->IsAtHome({0, k}));
    EXPECT_EQ(m.UserTurnId(), c.turnPasses ? "me" : "opp");
    EXPECT_EQ(m.dice->IsWaitingToRoll(), c.turnPasses);
    EXPECT_EQ(ui.TextOf("turnTitle"), c.turnPasses ? "Your turn" : "Rival's turn");
    if (c.turnPasses) {
        // the local player's own roll plays as usual: a two with every token at home skips
        ui.Click("dice");
        Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 2}});
        engine.Advance(3.1);
        EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/skip-turn"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LudoStaleRoll,
                         ::testing::Values(StaleRollCase{"NumberThatWouldSkipTheLocalTurn", 1, true, true},
                                           StaleRollCase{"SixThatWouldReleaseTheLocalTokens", 6, false, true},
                                           StaleRollCase{"SixWhoseMoveTheOpponentMade", 6, true, true},
                                           StaleRollCase{"TurnStaysWithTheOpponent", 1, false, false}),
                         [](const ::testing::TestParamInfo<StaleRollCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LudoMatch, OnABotsTurnTheDieCannotBeRolled) {
    Engine::Random::Seed(3);
    ScriptServer({"me"}, "me");
    EnterGame("MENCH", 0);
    engine.Advance(10.5);
    auto& m = Ludo();
    ASSERT_TRUE(m.StartedWithBot());
    EmitStart("m1", {Profile("me", "Me")});
    engine.Step(2);
    const std::string bot = m.Users()[1]->Id;
    UiDriver ui(engine);
    // the player rolls a one: nothing can move, the turn goes to the bot
    ui.Click("dice");
    Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 1}});
    engine.Advance(3.1);
    ASSERT_EQ(m.UserTurnId(), bot);
    // the bot thinks, then raises its roll on the phone
    ASSERT_TRUE(engine.RunUntil([&] { return engine.LogContains("LudoSocket:: EmitOnDiceRolled"); }, 5));
    EXPECT_FALSE(m.dice->IsWaitingToRoll());
    EXPECT_FALSE(m.IsMyTurn());
    const int before = Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice");
    ui.Click("dice");
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice"), before);
    EXPECT_EQ(MoveCount(), 0);
}

TEST_F(LudoMatch, ABotRollsASixFourTimesInTenAndOtherwiseOneToFive) {
    Engine::Random::Seed(11);
    auto& bot = Engine::SceneObject::Create("bot").AddComponent<Games::Ludo::AI>();
    std::array<int, 7> seen{};
    const int rolls = 20000;
    for (int i = 0; i < rolls; ++i) {
        const int n = bot.DrawNumber();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 6);
        ++seen[static_cast<size_t>(n)];
    }
    EXPECT_NEAR(seen[6] / double(rolls), 0.4, 0.02);
    for (int n = 1; n <= 5; ++n)
        EXPECT_NEAR(seen[static_cast<size_t>(n)] / double(rolls), 0.12, 0.015) << n;
}

// A free home spot is looked up by colour; a full colour and a colour outside the four are errors.
TEST_F(LudoMatch, TheFirstFreeHomeSpotOfAColourOrTheReasonThereIsNone) {
    ScriptServer({"me", "opp"}, "me");
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    auto& m = Ludo();
    const auto& board = m.State()->Board();
    struct Case {
        int color;
        const char* error; // none: the first red spot, free in a two-player match
    };
    const Case cases[] = {
        {0, "Ludo:: GameManager:: GetEmptyInitPosition:: There is no blue empty init spot!"},
        {1, "Ludo:: GameManager:: GetEmptyInitPosition:: There is no green empty init spot!"},
        {2, nullptr},
        {4, "Ludo:: GameManager:: GetEmptyInitPosition:: Passed color is not defined!"},
        {-1, "Ludo:: GameManager:: GetEmptyInitPosition:: Passed color is not defined!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        if (!c.error) {
            EXPECT_EQ(m.GetEmptyInitPosition(c.color).Index(), board.HomeSpots(TokenColor::Red)[0]);
            continue;
        }
        try {
            m.GetEmptyInitPosition(c.color);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

// A home token targets its start square whatever the number and walks that one square; on the track the
// goal takes only the exact number.
TEST_F(LudoMatch, TargetsAndWalksOfTheBoardQueries) {
    ScriptServer({"me", "opp"}, "me");
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    auto& m = Ludo();
    const auto& board = m.State()->Board();
    auto* token = m.FindToken("t-me-0");
    ASSERT_NE(token, nullptr);
    for (int n : {1, 3, 6}) {
        Games::Ludo::PositionController* target = nullptr;
        ASSERT_TRUE(m.GetTargetPositionByTokenAndNumber(*token, n, target)) << n;
        EXPECT_EQ(target->Index(), board.Start(TokenColor::Blue)) << n;
        const auto walk = m.GetPositionsToPass(*token, *target);
        ASSERT_EQ(walk.size(), 1u);
        EXPECT_EQ(walk[0]->Index(), board.Start(TokenColor::Blue));
    }
    EXPECT_TRUE(engine.LogContains("LudoGameManager:: GetPositionsToPass:: 1 houses must pass"));
    Games::Ludo::PositionController* none = nullptr;
    EXPECT_FALSE(m.GetTargetPositionByTokenAndNumber(*token, 7, none));
    EXPECT_EQ(none, nullptr);

    // the token leaves home, then walks to two squares before its goal
    UiDriver ui(engine);
    ui.Click("dice");
    Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 6}});
    engine.Advance(3.1);
    ui.Click("token_blue_0");
    engine.Advance(2);
    ASSERT_EQ(token->CurrentPosition()->Index(), board.Start(TokenColor::Blue));
    for (int n = 1; n <= 6; ++n) {
        Games::Ludo::PositionController* target = nullptr;
        ASSERT_TRUE(m.GetTargetPositionByTokenAndNumber(*token, n, target));
        EXPECT_EQ(target->Index(), board.Path(TokenColor::Blue)[static_cast<size_t>(n)]);
        EXPECT_EQ(m.GetPositionsToPass(*token, *target).size(), static_cast<size_t>(n));
    }
}

// The board counter of a colour shows only a score above 0; each colour's operations touch only its own
// panel and counter.
TEST_F(LudoMatch, EachColoursScoreShowsOnItsOwnPanelAndCounter) {
    ScriptServer({"me", "opp"}, "me");
    EnterGame("MENCH", 1);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    auto* view = Ludo().GameObject().GetComponent<Games::Ludo::Views::GameManagerView>();
    ASSERT_NE(view, nullptr);
    UiDriver ui(engine);
    const char* colours[] = {"blue", "green", "red", "yellow"};
    for (const char* c : colours)
        EXPECT_FALSE(ui.IsShown(std::string(c) + "ScoreCounter")) << c;
    view->SetGreenPlayerScore(1);
    EXPECT_TRUE(ui.IsShown("greenScoreCounter"));
    EXPECT_EQ(ui.TextOf("greenScoreCounterText"), "1");
    EXPECT_FALSE(ui.IsShown("blueScoreCounter"));
    EXPECT_FALSE(ui.IsShown("redScoreCounter"));
    view->SetGreenBoardScore(0);
    EXPECT_FALSE(ui.IsShown("greenScoreCounter"));
    view->SetYellowBoardScore(3);
    EXPECT_TRUE(ui.IsShown("yellowScoreCounter"));
    EXPECT_EQ(ui.TextOf("yellowScoreCounterText"), "3");
    view->ClearGreenPlayerInfo();
    EXPECT_EQ(ui.TextOf("player1/playerName"), "Waiting for a player");
    EXPECT_EQ(ui.TextOf("player0/playerName"), "Me");
}

// A bot whose turn comes while a token walks thinks only once the walk is over.
TEST_F(LudoMatch, ABotStartsThinkingOnlyAfterTheWalkEnds) {
    Engine::Random::Seed(5);
    ScriptServer({"me"}, "me");
    EnterGame("MENCH", 0);
    engine.Advance(10.5);
    auto& m = Ludo();
    ASSERT_TRUE(m.StartedWithBot());
    EmitStart("m1", {Profile("me", "Me")});
    engine.Step(2);
    const std::string bot = m.Users()[1]->Id;
    m.StartMovingToken(); // a walk that lasts as long as the test wants
    Emit("change-turn-user", {{"userId", bot}});
    engine.Advance(4);
    EXPECT_FALSE(engine.LogContains("LudoSocket:: EmitOnDiceRolled"));
    m.DoneMovingToken();
    engine.Advance(1.1);
    EXPECT_FALSE(engine.LogContains("LudoSocket:: EmitOnDiceRolled"));
    ASSERT_TRUE(engine.RunUntil([&] { return engine.LogContains("LudoSocket:: EmitOnDiceRolled"); }, 1.6));
}

// An online start: the server lists every player with four tokens, so each generated list (places 1 to
// the player count - 1) finds no free home spot, says so once and adds nothing.
struct OnlineStartCase {
    const char* name;
    int mode;
    std::vector<std::string> users;
    friend void PrintTo(const OnlineStartCase& c, std::ostream* os) { *os << c.name; }
};

class LudoOnlineStart : public LudoMatch, public ::testing::WithParamInterface<OnlineStartCase> {};

TEST_P(LudoOnlineStart, EveryListedPlayerHasFourTokensAndEachGeneratedListIsRefusedOnce) {
    const auto& c = GetParam();
    ScriptServer(c.users, "me");
    EnterGame("MENCH", c.mode);
    std::vector<Engine::Json::Value> profiles;
    for (const auto& id : c.users)
        profiles.push_back(Profile(id, "Name " + id));
    Engine::Console::ClearCaptured();
    EmitStart("m1", profiles);
    engine.Step(2);
    auto& m = Ludo();
    ASSERT_EQ(m.AllTokens().size(), 4 * c.users.size());
    for (size_t seat = 0; seat < c.users.size(); ++seat)
        for (int k = 0; k < 4; ++k) {
            auto* t = m.FindToken("t-" + c.users[seat] + "-" + std::to_string(k));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->Seat(), static_cast<int>(seat));
            EXPECT_EQ(t->CurrentPosition()->Index(),
                      m.State()->Board().HomeSpots(LudoBoard::ColorOf(static_cast<int>(seat)))[k]);
        }
    int refusals = 0;
    for (const auto& line : Engine::Console::Captured())
        if (line.message.find("Ludo:: GameManager:: AddTokenToBoard:: There is no init empty space!") !=
            std::string::npos)
            ++refusals;
    EXPECT_EQ(refusals, static_cast<int>(c.users.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LudoOnlineStart,
                         ::testing::Values(OnlineStartCase{"TwoPlayers", 0, {"me", "opp"}},
                                           OnlineStartCase{"FourPlayers", 1, {"me", "b", "c", "d"}}),
                         [](const ::testing::TestParamInfo<OnlineStartCase>& info) {
                             return std::string(info.param.name);
                         });

// The local player in the last of four seats: after its move the turn goes back to the first user.
TEST_F(LudoMatch, AfterTheFourthUserTheTurnGoesBackToTheFirst) {
    ScriptServer({"a", "b", "c", "me"}, "me");
    EnterGame("MENCH", 1);
    EmitStart("m1", {Profile("a", "A"), Profile("b", "B"), Profile("c", "C"), Profile("me", "Me")});
    engine.Step(2);
    auto& m = Ludo();
    UiDriver ui(engine);
    ASSERT_EQ(m.UserTurnId(), "me");
    ui.Click("dice");
    Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 6}});
    engine.Advance(3.1);
    ui.Click("token_yellow_0");
    engine.Advance(1);
    ASSERT_EQ(m.UserTurnId(), "me"); // a six: the same player again
    ui.Click("dice");
    Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 2}});
    engine.Advance(4);
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/m1/tokens/t-me-0/move"), 2);
    EXPECT_EQ(m.UserTurnId(), "a");
    EXPECT_EQ(ui.TextOf("turnTitle"), "A's turn");
}

// The board's questions about home spots and goals, by user and by token.
TEST_F(LudoMatch, HomeSpotsAndGoalsBelongToTheirUsersColour) {
    ScriptServer({"me", "opp"}, "me");
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    auto& m = Ludo();
    const auto& board = m.State()->Board();
    ASSERT_NE(m.GetBlueStart(), nullptr);
    EXPECT_EQ(m.GetBlueStart()->Index(), board.Start(TokenColor::Blue));
    EXPECT_EQ(m.GetGreenStart()->Index(), board.Start(TokenColor::Green));
    EXPECT_EQ(m.GetRedStart()->Index(), board.Start(TokenColor::Red));
    EXPECT_EQ(m.GetYellowStart()->Index(), board.Start(TokenColor::Yellow));
    EXPECT_EQ(m.GetBlueEnd()->Index(), board.Goal(TokenColor::Blue));
    EXPECT_EQ(m.GetGreenEnd()->Index(), board.Goal(TokenColor::Green));
    EXPECT_EQ(m.GetRedEnd()->Index(), board.Goal(TokenColor::Red));
    EXPECT_EQ(m.GetYellowEnd()->Index(), board.Goal(TokenColor::Yellow));
    struct Case {
        const char* user;
        int index;
        bool home, goal;
    };
    const Case cases[] = {
        {"me", board.HomeSpots(TokenColor::Blue)[0], true, false},
        {"opp", board.HomeSpots(TokenColor::Blue)[0], false, false},
        {"opp", board.HomeSpots(TokenColor::Green)[3], true, false},
        {"me", board.Goal(TokenColor::Blue), false, true},
        {"opp", board.Goal(TokenColor::Blue), false, false},
        {"me", board.Start(TokenColor::Blue), false, false},
        {"nobody", board.HomeSpots(TokenColor::Blue)[0], false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.index));
        auto* pos = m.FindPosition(c.index);
        ASSERT_NE(pos, nullptr);
        EXPECT_EQ(m.IsPositionInInit(c.user, *pos), c.home);
        EXPECT_EQ(m.IsPositionInPathEnd(c.user, *pos), c.goal);
    }
    auto* token = m.FindToken("t-me-0");
    EXPECT_TRUE(m.IsTokenInInit(*token));
    EXPECT_FALSE(m.IsTokenReachedEnd(*token));
    UiDriver ui(engine);
    ui.Click("dice");
    Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 6}});
    engine.Advance(3.1);
    ui.Click("token_blue_0");
    engine.Advance(1);
    EXPECT_FALSE(m.IsTokenInInit(*token));
    EXPECT_TRUE(m.IsTokenInInit(*m.FindToken("t-me-1")));
}

} // namespace

// The server's turn event after the local player's move may come before or after the answer to the move's
// post, and may name the mover (after a six) or the next player: the turn here must be the server's.
struct TurnOrderCase {
    const char* name;
    bool six;                // the move was made with a six: the mover rolls again
    bool eventBeforeAnswer;  // the turn event arrives while the post is still unanswered
    friend void PrintTo(const TurnOrderCase& c, std::ostream* os) { *os << c.name; }
};

class LudoTurnOrder : public LudoMatch, public ::testing::WithParamInterface<TurnOrderCase> {};

TEST_P(LudoTurnOrder, TheTurnAfterTheOwnMoveIsTheServersWhateverTheOrder) {
    const auto& c = GetParam();
    ScriptServer({"me", "opp"}, "me");
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    auto& m = Ludo();
    UiDriver ui(engine);
    if (!c.six) {
        // a first six brings a token out, so that the two of the case moves it by itself
        ui.Click("dice");
        Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 6}});
        engine.Advance(3.1);
        ui.Click("token_blue_0");
        engine.Advance(1.5);
        ASSERT_EQ(m.UserTurnId(), "me");
    }
    const int before = MoveCount();
    // the answer to the next move post takes a second
    for (int k = 0; k < 4; ++k)
        engine.Http()
            .When(HttpMethod::Post, "/api/v1/ludo/m1/tokens/t-me-" + std::to_string(k) + "/move")
            .Reply(200, OK, "", 1.0);
    ui.Click("dice");
    Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", c.six ? 6 : 2}});
    engine.Advance(3.1);
    if (c.six) ui.Click("token_blue_0");
    engine.Step(2);
    ASSERT_EQ(MoveCount(), before + 1);
    const std::string next = c.six ? "me" : "opp";
    if (c.eventBeforeAnswer) Emit("change-turn-user", {{"userId", next}});
    engine.Advance(1.2); // the post is answered
    if (!c.eventBeforeAnswer) Emit("change-turn-user", {{"userId", next}});
    engine.Advance(1.5);
    EXPECT_EQ(m.UserTurnId(), next);
    EXPECT_EQ(m.dice->IsWaitingToRoll(), c.six);
    EXPECT_EQ(ui.TextOf("turnTitle"), c.six ? "Your turn" : "Rival's turn");
}

INSTANTIATE_TEST_SUITE_P(Cases, LudoTurnOrder,
                         ::testing::Values(TurnOrderCase{"SixEventFirst", true, true},
                                           TurnOrderCase{"SixAnswerFirst", true, false},
                                           TurnOrderCase{"NoSixEventFirst", false, true},
                                           TurnOrderCase{"NoSixAnswerFirst", false, false}),
                         [](const ::testing::TestParamInfo<TurnOrderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LudoMatch, AnOpponentWhoRollsAndThenDoesNothingIsStillTimedOut) {
    ScriptServer({"me", "opp"}, "opp");
    EnterGame("MENCH", 0);
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    engine.Step(2);
    auto& m = Ludo();
    const float turn = m.timePerTurn;
    engine.Advance(turn / 2);
    Emit("ludo:roll-dice", {{"userId", "opp"}, {"diceNumber", 6}});
    // the roll starts the turn time again; then the opponent's app is gone
    engine.Advance(turn + 1);
    EXPECT_FALSE(m.IsMatchOver());
    engine.Advance(6);
    ASSERT_TRUE(m.IsMatchOver());
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/handle-end/m1"), 1);
}
