#include "AppHarness.h"
#include "Players.h"
#include "engine/core/Time.h"
#include "engine/net/BeastHttpTransport.h"
#include "engine/net/BeastSocketIoClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "games/ludo/GameManager.h"
#include "matches/GameDetailsView.h"
#include "matches/GameManagerBaseView.h"
#include "matches/GameSelectionController.h"
#include "matches/ResultsViews.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <sstream>

using namespace Engine::Net;
using Games::Ludo::LudoBoard;
using Games::Ludo::LudoMove;
using Games::Ludo::LudoState;
using Games::Ludo::LudoToken;
using Games::Ludo::TokenColor;
using Players::Account;
using Players::NewAccount;
using Players::OpenMenuAs;
using Players::StartLudo;

namespace {

// The second player: plain REST and its own Socket.IO connection. It keeps the token positions it learns
// from its own moves and from the moves relayed to it.
struct RestPlayer {
    std::string id, token;
    std::shared_ptr<BeastSocketIoClient> socket;
    bool connected = false;
    std::string matchId;
    std::string turnUserId;
    std::vector<int> myRolls;
    std::vector<int> allRolls;
    std::map<std::string, int> positions;
    Engine::Json::Value ended;

    void Open() {
        socket =
            std::make_shared<BeastSocketIoClient>("wss://127.0.0.1:" + StandIn::Port(), StandIn::CaFile());
        socket->SetHeaderProvider([t = token] { return HttpHeaders{{"authorization", t}}; });
        socket->OnConnect([this](const std::string&) { connected = true; });
        socket->On("match-started", [this](const nlohmann::ordered_json& p) { matchId = p.value("id", ""); });
        socket->On("change-turn-user",
                   [this](const nlohmann::ordered_json& p) { turnUserId = p.value("userId", ""); });
        socket->On("ludo:roll-dice", [this](const nlohmann::ordered_json& p) {
            allRolls.push_back(p.value("diceNumber", 0));
            if (p.value("userId", "") == id) myRolls.push_back(p.value("diceNumber", 0));
        });
        socket->On("ludo:move-token", [this](const nlohmann::ordered_json& p) {
            positions[p.value("tokenId", "")] = p.value("toPosition", -1);
        });
        socket->On("match-ended", [this](const nlohmann::ordered_json& p) { ended = p; });
        socket->Open();
    }
    Engine::Json::Value Call(HttpMethod method, const std::string& path, const std::string& body = "") {
        return Players::AuthorisedCall(token, method, path, body);
    }
    ~RestPlayer() {
        if (socket) socket->Close();
    }
};

// Starts the chosen Ludo mode from the menu and waits until the scene's manager exists and its matchmaking
// request has reached the stand-in; nullptr (with the failure reported) when one of them never comes.
Games::Ludo::GameManager* EnterLudoMatchmaking(AppHarness& app, int mode) {
    StartLudo(mode);
    Games::Ludo::GameManager* m = nullptr;
    const bool entered = app.RunUntil([] { return AppHarness::Scene() == "Ludo"; }) && app.RunUntil([&] {
        m = Engine::Scenes::FindFirst<Games::Ludo::GameManager>();
        return m != nullptr;
    }) && app.RunUntil([&] {
        return !StandIn::Requests(AppHarness::ServerLog(), "POST", "/api/v1/ludo/match-make").empty();
    });
    EXPECT_TRUE(entered) << AppHarness::Scene();
    return entered ? m : nullptr;
}

void ForceDie(const std::string& matchId, int value) {
    AppHarness::StandInCall("POST", "/__test/dice",
                            R"({"matchId":")" + matchId + R"(","values":[)" + std::to_string(value) + "]}");
}

// Game time runs faster, so that spins, walks and turn timers take a fraction of their time.
struct FastTime {
    explicit FastTime(double scale = 3) { Engine::Time::SetTimeScale(scale); }
    ~FastTime() { Engine::Time::SetTimeScale(1); }
};

// The last play calls the server answered, for a failure's message.
std::string RecentPlayCalls() {
    auto log = AppHarness::ServerLog();
    std::vector<std::string> lines;
    for (const auto& r : log["requests"])
        if (r.value("method", "") != "GET" && r.value("path", "").rfind("/__test", 0) != 0)
            lines.push_back(r.value("method", "") + " " + r.value("path", "") + " " + r["body"].dump() +
                            " by " + r["userId"].dump() + " -> " + std::to_string(r.value("status", 0)));
    std::string out;
    for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
        out += "\n  " + lines[i];
    return out;
}

// The second client side of a match: plain REST calls and its own Socket.IO connection, playing by the rules
// a client follows. It keeps its own board from its moves and the moves relayed to it, replays a relayed
// capture by posting the victim's return home (as every client does), ignores the copies of its own posts,
// and follows the turn the way a client does: its own move passes the turn when the post is answered (the
// same player again after a six), anything else comes from "change-turn-user".
struct SecondClient {
    std::string id, token, opponentId;
    std::shared_ptr<BeastSocketIoClient> socket;
    bool connected = false;
    std::string matchId;
    std::string turn;
    int lastRoll = 0;
    int rollsSeen = 0;
    std::optional<LudoState> board; // seat 0 the app, seat 1 this side
    std::vector<std::string> problems;
    Engine::Json::Value ended;
    std::deque<std::pair<std::string, nlohmann::ordered_json>> inbox;
    std::unique_ptr<BeastHttpTransport> http;

    void Open() {
        socket =
            std::make_shared<BeastSocketIoClient>("wss://127.0.0.1:" + StandIn::Port(), StandIn::CaFile());
        socket->SetHeaderProvider([t = token] { return HttpHeaders{{"authorization", t}}; });
        socket->OnConnect([this](const std::string&) { connected = true; });
        // events are only queued here and handled by Process, outside the transport's callbacks
        for (const char* event :
             {"match-started", "change-turn-user", "ludo:roll-dice", "ludo:move-token", "match-ended"})
            socket->On(event, [this, name = std::string(event)](const nlohmann::ordered_json& p) {
                inbox.emplace_back(name, p);
            });
        socket->Open();
    }
    ~SecondClient() {
        if (socket) socket->Close();
        if (http) http->Close();
    }
    // A call with this side's token (the whole answer, null when none came); one transport for all of them.
    Engine::Json::Value Call(HttpMethod method, const std::string& path, const std::string& body = "") {
        if (!http) http = std::make_unique<BeastHttpTransport>(StandIn::CaFile());
        HttpRequest req;
        req.Method = method;
        req.Url = StandIn::Base() + path;
        req.Headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token}};
        if (!body.empty()) req.Body = body;
        std::optional<HttpResponse> got;
        http->Send(req, [&](HttpResponse r) { got = std::move(r); });
        StandIn::PumpUntil([&] { return got.has_value(); });
        if (!got) return {};
        auto parsed = Engine::Json::TryParse(got->BodyText);
        return parsed ? *parsed : Engine::Json::Value{};
    }
    // The server draws these numbers next in the match.
    void ForceDie(int value) {
        Call(HttpMethod::Post, "/__test/dice",
             R"({"matchId":")" + matchId + R"(","values":[)" + std::to_string(value) + "]}");
    }

    std::string IdOf(LudoToken t) const { return (t.Seat == 0 ? opponentId : id) + std::to_string(t.Token); }
    std::optional<LudoToken> TokenOf(const std::string& tokenId) const {
        for (int seat = 0; seat < 2; ++seat)
            for (int k = 0; k < 4; ++k)
                if (IdOf({seat, k}) == tokenId) return LudoToken{seat, k};
        return std::nullopt;
    }

    void PostMove(LudoToken t, int to) {
        auto answer = Call(HttpMethod::Post, "/api/v1/ludo/" + matchId + "/tokens/" + IdOf(t) + "/move",
                           R"({"toPosition":)" + std::to_string(to) + R"(,"shouldChangeTurn":)" +
                               (lastRoll == 6 ? "false" : "true") + "}");
        if (answer.value("data", false) != true) problems.push_back("move refused: " + answer.dump());
    }

    // Handles the queued events in their order.
    void Process() {
        while (!inbox.empty()) {
            auto [event, p] = std::move(inbox.front());
            inbox.pop_front();
            if (event == "match-started") {
                matchId = p.value("id", "");
            } else if (event == "change-turn-user") {
                turn = p.value("userId", "");
            } else if (event == "ludo:roll-dice") {
                lastRoll = p.value("diceNumber", 0);
                ++rollsSeen;
            } else if (event == "ludo:move-token" && p.value("userId", "") != id && board) {
                const auto t = TokenOf(p.value("tokenId", ""));
                if (!t) {
                    problems.push_back("unknown token relayed: " + p.dump());
                    continue;
                }
                try {
                    const auto outcome = board->MoveToken(*t, p.value("toPosition", -1));
                    if (outcome.Captured) PostMove(*outcome.Captured, outcome.CapturedTo);
                } catch (const std::exception& e) {
                    problems.push_back(std::string("relayed move refused by the rules: ") + e.what() + " " +
                                       p.dump());
                }
            } else if (event == "match-ended") {
                ended = p;
            }
        }
    }

    // This side's move for its last roll. Its two posts after a capture race each other in a client; here
    // the mover's own post goes first, the order in which the victim's client replays the capture.
    void Move(const LudoMove& move) {
        const auto outcome = board->MoveToken(move.Mover, move.To);
        PostMove(move.Mover, move.To);
        turn = lastRoll == 6 ? id : opponentId;
        if (outcome.Captured) PostMove(*outcome.Captured, outcome.CapturedTo);
    }
    void Skip() {
        auto answer = Call(HttpMethod::Post, "/api/v1/ludo/" + matchId + "/skip-turn");
        if (answer.value("data", false) != true) problems.push_back("skip refused: " + answer.dump());
    }
};

// The roll the test draws for the player on turn, and the move it then makes (none: a skip, or a six that
// moves nothing).
struct Plan {
    int number = 0;
    std::optional<LudoMove> move;
};

// What the match has shown so far, so that the die visits every case once: captures both ways, skips, a
// six that moves nothing, the own turn timing out.
struct Seen {
    int captures[2] = {0, 0};
    bool appSkipped = false;
    bool appSixWithoutMove = false;
    bool appTimedOut = false;
    int appMarches = 0;
};

std::vector<LudoToken> OnTrack(const LudoState& s, int seat) {
    std::vector<LudoToken> out;
    for (int k = 0; k < 4; ++k)
        if (!s.IsAtHome({seat, k}) && !s.HasReachedEnd({seat, k})) out.push_back({seat, k});
    return out;
}

std::optional<LudoMove> MoveOf(LudoState& s, int seat, int number, std::optional<LudoToken> mover = {}) {
    s.SetTurn(seat);
    for (const auto& m : s.LegalMoves(seat, number))
        if (!mover || m.Mover == *mover) return m;
    return std::nullopt;
}

std::optional<LudoMove> CaptureWithin(LudoState& s, int seat, int& number) {
    for (number = 1; number <= 5; ++number) {
        s.SetTurn(seat);
        for (const auto& m : s.LegalMoves(seat, number))
            if (m.Captured) return m;
    }
    return std::nullopt;
}

// The app (seat 0) marches its tokens one by one to the goal, taking captures on the way; it skips once
// with nothing on the track and rolls a six that moves nothing once.
Plan AppPlan(LudoState s, Seen& seen) {
    const auto track = OnTrack(s, 0);
    if (!seen.appSkipped && track.empty()) {
        seen.appSkipped = true;
        return {3, std::nullopt};
    }
    int n = 0;
    if (seen.captures[0] < 2)
        if (auto m = CaptureWithin(s, 0, n)) return {n, m};
    if (!seen.appSixWithoutMove && !MoveOf(s, 0, 6)) {
        seen.appSixWithoutMove = true;
        return {6, std::nullopt};
    }
    if (track.empty()) return {6, MoveOf(s, 0, 6)};
    const auto color = TokenColor::Blue;
    LudoToken lead = track.front();
    for (auto t : track)
        if (s.Board().PlaceInPath(color, s.PositionOf(t)) > s.Board().PlaceInPath(color, s.PositionOf(lead)))
            lead = t;
    const int left = s.Board().PathLength(color) - 1 - s.Board().PlaceInPath(color, s.PositionOf(lead));
    // mostly fives, which pass the turn, and now and then a six, which does not
    n = left <= 6 ? left : (seen.appMarches++ % 3 == 0 ? 6 : 5);
    if (auto m = MoveOf(s, 0, n, lead)) return {n, m};
    for (int k : {5, 4, 3, 2, 1, 6})
        if (auto m = MoveOf(s, 0, k)) return {k, m};
    return {2, std::nullopt};
}

// The second side leaves home and creeps along until it has made its capture; then it mostly skips.
Plan SecondPlan(LudoState s, const Seen& seen) {
    int n = 0;
    if (seen.captures[1] < 1)
        if (auto m = CaptureWithin(s, 1, n)) return {n, m};
    const bool wantsCaptures = seen.captures[0] < 2 || seen.captures[1] < 1;
    if (OnTrack(s, 1).empty()) return wantsCaptures ? Plan{6, MoveOf(s, 1, 6)} : Plan{2, std::nullopt};
    for (int k = 1; k <= 5; ++k) {
        s.SetTurn(1);
        for (const auto& m : s.LegalMoves(1, k))
            if (!m.Captured) return {k, m};
    }
    for (int k = 1; k <= 5; ++k)
        if (auto m = MoveOf(s, 1, k)) return {k, m};
    return {2, std::nullopt};
}

} // namespace

TEST(Ludo, TwoClientsPlayTurnsWithTheSameTokensAndALeaverEndsTheMatchAsAWin) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    const Account a = NewAccount("ludoplayerA");
    RestPlayer b;
    {
        const Account acc = NewAccount("ludoplayerB");
        b.id = acc.id;
        b.token = acc.token;
    }
    AppHarness app;
    ASSERT_TRUE(OpenMenuAs(app, a)) << AppHarness::Scene();
    b.Open();
    ASSERT_TRUE(app.RunUntil([&] { return b.connected; }));
    Games::Ludo::GameManager* m = EnterLudoMatchmaking(app, 0);
    ASSERT_NE(m, nullptr);
    b.Call(HttpMethod::Post, "/api/v1/ludo/match-make", R"({"playersRequiredToStart":2})");
    ASSERT_TRUE(app.RunUntil([&] { return m->IsMatchStarted() && !b.matchId.empty() && m->State(); }));
    ASSERT_TRUE(app.RunUntil([&] { return m->AllTokens().size() == 8u; }));
    const std::string matchId = m->MatchId();
    ASSERT_EQ(m->Users()[0]->Id, a.id);
    ASSERT_TRUE(app.RunUntil([&] { return m->UserTurnId() == a.id; }));
    FastTime fast;
    m->dice->rotateTimeDuration = 0.3f;
    const auto& board = m->State()->Board();

    auto tokenUi = [&](const std::string& tokenId) -> Games::Ludo::TokenController* {
        return m->FindToken(tokenId);
    };
    int bPlace = -1; // B's first token, on its path
    int guard = 0;
    // two turns each: the app leaves home with a six and moves three; B leaves home and moves one
    while (!m->IsMatchOver() && ++guard <= 4) {
        if (m->UserTurnId() == a.id) {
            // the app's turn: the test's server draws the best number and the player taps
            ASSERT_TRUE(app.RunUntil(
                [&] { return m->IsMatchOver() || (m->dice->IsWaitingToRoll() && !m->IsTokenMoving()); }));
            if (m->IsMatchOver()) break;
            const auto* s = m->State();
            int number = 6;
            for (int k = 0; k < 4; ++k) {
                const Games::Ludo::LudoToken t{0, k};
                if (s->IsAtHome(t) || s->HasReachedEnd(t)) continue;
                number = 3;
                break;
            }
            ForceDie(matchId, number);
            const size_t rolled = b.allRolls.size();
            m->dice->GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
            ASSERT_TRUE(app.RunUntil([&] { return b.allRolls.size() == rolled + 1; }))
                << "no roll for a click, step " << guard;
            ASSERT_EQ(b.allRolls.back(), number);
            const std::string turnBefore = m->UserTurnId();
            // wait for the spin, then tap a token when there is a choice
            ASSERT_TRUE(app.RunUntil([&] {
                if (m->IsMatchOver()) return true;
                for (const auto& ref : m->AllTokens())
                    if (auto* t = ref.Get(); t && t->IsSelectable()) return true;
                return !m->dice->IsRolling() && (m->IsTokenMoving() || m->IsPending());
            }));
            Games::Ludo::TokenController* pick = nullptr;
            for (const auto& ref : m->AllTokens())
                if (auto* t = ref.Get(); t && t->IsSelectable()) {
                    if (!pick || !m->State()->IsAtHome({t->Seat(), t->Number()})) pick = t;
                }
            if (pick) pick->GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
            // the move is posted and answered before the next roll
            ASSERT_TRUE(app.RunUntil([&] {
                return m->IsMatchOver() || (!m->IsPending() && !m->IsTokenMoving() &&
                                            (m->dice->IsWaitingToRoll() || m->UserTurnId() != turnBefore));
            }));
        } else {
            // B's turn, once both clients know it
            std::string serverTurn;
            ASSERT_TRUE(app.RunUntil([&] {
                if (m->UserTurnId() != b.id) return false;
                serverTurn =
                    b.Call(HttpMethod::Get, "/api/v1/ludo/" + matchId)["data"].value("turnUserId", "");
                return serverTurn == b.id;
            })) << "app turn "
                << m->UserTurnId() << ", server's turn " << serverTurn << ", B's last " << b.turnUserId
                << ", B " << b.id << ", step " << guard << ", score " << m->LocalPlayer()->Score << "\n"
                << [] {
                       auto log = AppHarness::ServerLog();
                       std::vector<std::string> lines;
                       for (const auto& r : log["requests"])
                           if (r.value("method", "") != "GET")
                               lines.push_back(r.value("method", "") + " " + r.value("path", "") + " " +
                                               r["body"].dump() + " " + r["userId"].dump() + " " +
                                               std::to_string(r.value("status", 0)));
                       std::string out;
                       for (size_t i = lines.size() > 14 ? lines.size() - 14 : 0; i < lines.size(); ++i)
                           out += lines[i] + "\n";
                       return out;
                   }();
            const size_t rolls = b.myRolls.size();
            const int number = bPlace < 0 ? 6 : 1;
            ForceDie(matchId, number);
            b.Call(HttpMethod::Post, "/api/v1/ludo/" + matchId + "/roll-dice");
            ASSERT_TRUE(app.RunUntil([&] { return b.myRolls.size() == rolls + 1; }));
            b.turnUserId.clear();
            const bool six = number == 6;
            bPlace = bPlace < 0 ? 0 : bPlace + 1;
            const int to = board.Path(TokenColor::Green)[static_cast<size_t>(bPlace)];
            b.positions[b.id + "0"] = to;
            b.Call(HttpMethod::Post, "/api/v1/ludo/" + matchId + "/tokens/" + b.id + "0/move",
                   R"({"toPosition":)" + std::to_string(to) + R"(,"shouldChangeTurn":)" +
                       (six ? "false" : "true") + "}");
            // the app applies the relayed move
            ASSERT_TRUE(app.RunUntil([&] {
                auto* t = tokenUi(b.id + "0");
                return t && t->CurrentPosition() && t->CurrentPosition()->Index() == to &&
                       !m->IsTokenMoving();
            }));
            if (six) {
                // the mover rolls again; the server tells only the others
                b.turnUserId = b.id;
            } else {
                ASSERT_TRUE(app.RunUntil([&] { return m->UserTurnId() == a.id; }));
            }
        }
    }
    ASSERT_TRUE(app.RunUntil([&] { return m->UserTurnId() == a.id && !m->IsTokenMoving(); }));
    EXPECT_EQ(b.positions[a.id + "0"], board.Path(TokenColor::Blue)[3]);
    EXPECT_EQ(b.positions[b.id + "0"], board.Path(TokenColor::Green)[1]);
    // both clients and the server see the same tokens
    auto state = b.Call(HttpMethod::Get, "/api/v1/ludo/" + matchId)["data"];
    std::map<std::string, int> server;
    for (const auto& p : state["players"])
        for (const auto& t : p["tokens"])
            server[t.value("id", "")] = t.value("position", -1);
    for (const auto& [tokenId, position] : b.positions) {
        auto* t = tokenUi(tokenId);
        ASSERT_NE(t, nullptr) << tokenId;
        EXPECT_EQ(t->CurrentPosition()->Index(), position) << tokenId;
        EXPECT_EQ(server[tokenId], position) << tokenId;
    }

    // B leaves: the app is left alone and shows its win
    b.Call(HttpMethod::Post, "/api/v1/matches/" + matchId + "/leave");
    ASSERT_TRUE(app.RunUntil([&] { return m->IsMatchOver(); }));
    ASSERT_TRUE(app.RunUntil([] { return Engine::Scenes::FindFirst<TwoPlayerResultsView>() != nullptr; }));
    EXPECT_EQ(Engine::Scenes::FindFirst<TwoPlayerResultsView>()->resultText->GetText(), "You won!");
    EXPECT_FALSE(m->dice->GameObject().IsActiveSelf());
}

TEST(Ludo, TwoClientsPlayAMatchToItsEndAndAgreeOnTheBoardTheTurnAndTheOutcome) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    const Account a = NewAccount("ludomarchA");
    SecondClient b;
    {
        const Account acc = NewAccount("ludomarchB");
        b.id = acc.id;
        b.token = acc.token;
        b.opponentId = a.id;
    }
    AppHarness app;
    ASSERT_TRUE(OpenMenuAs(app, a)) << AppHarness::Scene();
    b.Open();
    ASSERT_TRUE(app.RunUntil([&] { return b.connected; }));
    Games::Ludo::GameManager* m = EnterLudoMatchmaking(app, 0);
    ASSERT_NE(m, nullptr);
    b.Call(HttpMethod::Post, "/api/v1/ludo/match-make", R"({"playersRequiredToStart":2})");
    ASSERT_TRUE(app.RunUntil([&] {
        b.Process();
        return m->IsMatchStarted() && !b.matchId.empty() && m->State() && m->AllTokens().size() == 8u;
    }));
    const std::string matchId = m->MatchId();
    ASSERT_EQ(b.matchId, matchId);
    ASSERT_EQ(m->Users()[0]->Id, a.id);
    b.board.emplace(LudoBoard::Load(), 2);
    b.turn = b.Call(HttpMethod::Get, "/api/v1/ludo/" + matchId)["data"].value("turnUserId", "");
    ASSERT_EQ(b.turn, a.id);
    FastTime fast(6);
    m->dice->rotateTimeDuration = 0.3f;
    const LudoBoard& board = b.board->Board();
    auto* baseView = Engine::Scenes::FindFirst<GameManagerBaseView>();
    ASSERT_TRUE(baseView && baseView->timeoutWarningText);

    // Every token where the app shows it, where the second side keeps it and where the server has it.
    // Without askServer only the two clients are compared (the server is asked once they agree).
    auto disagreement = [&](const std::string& expectedTurn, std::optional<LudoMove> made,
                            bool askServer) -> std::string {
        b.Process();
        std::ostringstream why;
        if (!b.problems.empty()) return "second side: " + b.problems.front();
        if (m->IsTokenMoving() || m->IsPending() || m->dice->IsRolling()) return "the app is busy";
        if (made && b.board->PositionOf(made->Mover) != made->To)
            return "the move has not reached the other side";
        Engine::Json::Value state;
        if (askServer) state = b.Call(HttpMethod::Get, "/api/v1/ludo/" + matchId)["data"];
        const std::string serverTurn = askServer ? state.value("turnUserId", "") : expectedTurn;
        if (m->UserTurnId() != expectedTurn || serverTurn != expectedTurn || b.turn != expectedTurn)
            why << "turn: expected " << expectedTurn << ", app " << m->UserTurnId() << ", server "
                << serverTurn << ", second side " << b.turn << " (app " << a.id << ", second " << b.id
                << "); ";
        std::map<std::string, int> server;
        if (askServer)
            for (const auto& p : state["players"])
                for (const auto& t : p["tokens"])
                    server[t.value("id", "")] = t.value("position", -1);
        for (int seat = 0; seat < 2; ++seat)
            for (int k = 0; k < 4; ++k) {
                const LudoToken t{seat, k};
                const std::string tokenId = b.IdOf(t);
                const int kept = b.board->PositionOf(t);
                int atServer = !askServer ? kept : server.count(tokenId) ? server[tokenId] : -2;
                if (atServer == -1)
                    atServer = board.HomeSpots(LudoBoard::ColorOf(seat))[static_cast<size_t>(k)];
                auto* shown = m->FindToken(tokenId);
                const int onApp = shown && shown->CurrentPosition() ? shown->CurrentPosition()->Index() : -2;
                if (onApp != kept || atServer != kept)
                    why << tokenId << ": app " << onApp << ", second side " << kept << ", server " << atServer
                        << "; ";
            }
        for (int seat = 0; seat < 2; ++seat)
            if (m->Users()[static_cast<size_t>(seat)]->Score != b.board->Score(seat))
                why << "score of seat " << seat << ": app " << m->Users()[static_cast<size_t>(seat)]->Score
                    << ", second side " << b.board->Score(seat) << "; ";
        return why.str();
    };
    auto agree = [&](const std::string& expectedTurn, const std::string& what,
                     std::optional<LudoMove> made = {}) {
        std::string why;
        if (app.RunUntil(
                [&] {
                    why = disagreement(expectedTurn, made, false);
                    if (!why.empty()) return false;
                    why = disagreement(expectedTurn, made, true);
                    return why.empty();
                },
                10))
            return true;
        ADD_FAILURE() << what << ": " << disagreement(expectedTurn, made, true)
                      << "\nlast play calls:" << RecentPlayCalls();
        return false;
    };

    ASSERT_TRUE(agree(a.id, "at the start"));
    Seen seen;
    bool appWon = false;
    for (int step = 1; step <= 400 && !appWon; ++step) {
        const bool appTurn = m->UserTurnId() == a.id;
        const int seat = appTurn ? 0 : 1;
        const Plan plan = appTurn ? AppPlan(*b.board, seen) : SecondPlan(*b.board, seen);
        std::ostringstream what;
        what << "step " << step << ": " << (appTurn ? "the app" : "the second side") << " rolls "
             << plan.number;
        if (plan.move) {
            what << " and moves " << b.IdOf(plan.move->Mover) << " to " << plan.move->To;
            if (plan.move->Captured) {
                what << ", capturing " << b.IdOf(*plan.move->Captured);
                ++seen.captures[seat];
            }
        }
        appWon =
            appTurn && plan.move && plan.move->To == board.Goal(TokenColor::Blue) && b.board->Score(0) == 3;
        b.ForceDie(plan.number);
        const int rolls = b.rollsSeen;
        if (appTurn) {
            if (!seen.appTimedOut && seen.captures[1] > 0) {
                // the app's own turn runs out: a warning only, the turn stays everywhere
                ASSERT_TRUE(app.RunUntil([&] {
                    return baseView->timeoutWarningText->GameObject().IsActiveSelf();
                })) << what.str();
                seen.appTimedOut = true;
                ASSERT_TRUE(agree(a.id, what.str() + ", after the app's turn timed out"));
            }
            ASSERT_TRUE(m->dice->IsWaitingToRoll()) << what.str();
            m->dice->GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
            ASSERT_TRUE(app.RunUntil([&] {
                b.Process();
                return b.rollsSeen > rolls;
            })) << what.str()
                << ": no roll";
            ASSERT_EQ(b.lastRoll, plan.number) << what.str();
            if (plan.move) {
                auto* token = m->FindToken(b.IdOf(plan.move->Mover));
                ASSERT_NE(token, nullptr) << what.str();
                // a choice among several tokens is the player's tap; a single movable token goes by itself
                ASSERT_TRUE(app.RunUntil([&] {
                    return token->IsSelectable() ||
                           (token->CurrentPosition() && token->CurrentPosition()->Index() == plan.move->To);
                })) << what.str();
                if (token->IsSelectable()) token->GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
            }
        } else {
            b.Call(HttpMethod::Post, "/api/v1/ludo/" + matchId + "/roll-dice");
            ASSERT_TRUE(app.RunUntil([&] {
                b.Process();
                return b.rollsSeen > rolls;
            })) << what.str()
                << ": no roll";
            ASSERT_EQ(b.lastRoll, plan.number) << what.str();
            // A client moves once its own die has stopped, about when the app's stops. Most moves here go
            // at once, the earliest a move can come; a capture waits for the app's die, as between two
            // clients, so that the app replays it knowing the number.
            if (plan.move && plan.move->Captured) {
                ASSERT_TRUE(app.RunUntil([&] { return !m->dice->IsRolling(); })) << what.str();
            }
            if (plan.move)
                b.Move(*plan.move);
            else if (plan.number != 6)
                b.Skip();
        }
        if (appWon) break;
        const bool again = plan.number == 6;
        const std::string next = appTurn == again ? a.id : b.id;
        ASSERT_TRUE(agree(next, what.str(), plan.move));
    }
    ASSERT_TRUE(appWon) << "the match did not end";
    EXPECT_TRUE(seen.appSkipped);
    EXPECT_TRUE(seen.appSixWithoutMove);
    EXPECT_TRUE(seen.appTimedOut);
    EXPECT_GE(seen.captures[0], 1);
    EXPECT_EQ(seen.captures[1], 1);

    // the app, first of the match, reports the end; both sides get the same outcome
    ASSERT_TRUE(app.RunUntil([&] {
        b.Process();
        return !b.ended.is_null() && m->IsMatchOver() && !m->IsTokenMoving() &&
               Engine::Scenes::FindFirst<TwoPlayerResultsView>() != nullptr;
    })) << "no end";
    EXPECT_EQ(m->Users()[0]->Score, 4);
    EXPECT_EQ(b.board->Score(0), 4);
    for (const auto& t : m->AllTokens())
        if (auto* token = t.Get()) {
            const auto kept = b.TokenOf(token->TokenId());
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(token->CurrentPosition()->Index(), b.board->PositionOf(*kept)) << token->TokenId();
        }
    std::map<std::string, std::pair<std::string, int>> rows;
    for (const auto& row : b.ended["players"])
        rows[row.value("id", "")] = {row.value("result", ""), row.value("score", -1)};
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[a.id], std::make_pair(std::string("WIN"), 4));
    EXPECT_EQ(rows[b.id], std::make_pair(std::string("LOSE"), b.board->Score(1)));
    auto* results = Engine::Scenes::FindFirst<TwoPlayerResultsView>();
    EXPECT_EQ(results->resultText->GetText(), "You won!");
    EXPECT_EQ(results->playerScoreText->GetText(), "4");
    EXPECT_EQ(results->opponentScoreText->GetText(), std::to_string(b.board->Score(1)));
}
