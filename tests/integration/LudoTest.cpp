#include "AppHarness.h"
#include "Players.h"
#include "engine/core/Time.h"
#include "engine/net/BeastHttpTransport.h"
#include "engine/net/BeastSocketIoClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "games/ludo/GameManager.h"
#include "matches/GameDetailsView.h"
#include "matches/GameSelectionController.h"
#include "matches/ResultsViews.h"

#include <gtest/gtest.h>

#include <map>

using namespace Engine::Net;
using Games::Ludo::LudoBoard;
using Games::Ludo::TokenColor;
using Players::Account;
using Players::NewAccount;
using Players::OpenMenuAs;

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

void StartLudo(int mode) {
    auto* lobby = Engine::Scenes::FindFirst<GameSelection::GameSelectionController>();
    for (const auto& info : lobby->LoadedGamesInfo())
        if (info->ServerId() == "MENCH") lobby->OpenDetails(info);
    auto* details = lobby->DetailsView();
    ASSERT_NE(details, nullptr);
    details->modesHolder->GetChild(mode)->GetComponent<GameModeItemView>()->startGame->OnClick().Invoke();
}

void ForceDie(const std::string& matchId, int value) {
    AppHarness::StandInCall("POST", "/__test/dice",
                            R"({"matchId":")" + matchId + R"(","values":[)" + std::to_string(value) + "]}");
}

// Time runs three times faster, so that spins and walks take a third of their time.
struct FastTime {
    FastTime() { Engine::Time::SetTimeScale(3); }
    ~FastTime() { Engine::Time::SetTimeScale(1); }
};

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
    StartLudo(0);
    ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Ludo"; }));
    Games::Ludo::GameManager* m = nullptr;
    ASSERT_TRUE(app.RunUntil([&] {
        m = Engine::Scenes::FindFirst<Games::Ludo::GameManager>();
        return m != nullptr;
    }));
    ASSERT_TRUE(app.RunUntil([&] {
        auto log = AppHarness::ServerLog();
        return !StandIn::Requests(log, "POST", "/api/v1/ludo/match-make").empty();
    }));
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
