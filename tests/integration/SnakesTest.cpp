#include "AppHarness.h"
#include "account/WealthManager.h"
#include "Players.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/ConfirmPopup.h"
#include "foundation/InfoPopup.h"
#include "games/snakes_and_ladders/GameManager.h"
#include "matches/GameDetailsView.h"
#include "matches/GameSelectionController.h"

#include <gtest/gtest.h>

using Games::SnakeAndLadder::GameManager;
using Games::SnakeAndLadder::SnakeLadderBoard;
using Players::Account;
using Players::CountRequests;
using Players::NewAccount;
using Players::OpenMenuAs;

namespace {

// Spins, walks and the turn timer run three times as fast.
struct FastTime {
    FastTime() { Engine::Time::SetTimeScale(3); }
    ~FastTime() { Engine::Time::SetTimeScale(1); }
};

// The app's player A queues for the two-player mode, B joins by REST: A holds the first turn. Returns the
// manager once the pawns stand on the start block, nullptr (with the failure reported) otherwise.
GameManager* EnterMatch(AppHarness& app, const Account& a, const Account& b) {
    if (!OpenMenuAs(app, a)) {
        ADD_FAILURE() << "no menu";
        return nullptr;
    }
    // the lobby refuses a game while the coin mirror is below its cost
    app.RunUntil([] { return WealthManager::HasInstance() && WealthManager::Instance().CurrentCoins() >= 50; });
    auto* lobby = Engine::Scenes::FindFirst<GameSelection::GameSelectionController>();
    if (!lobby) return nullptr;
    for (const auto& info : lobby->LoadedGamesInfo())
        if (info->ServerId() == "SNEKE_LADDER") lobby->OpenDetails(info);
    auto* details = lobby->DetailsView();
    if (!details) return nullptr;
    details->modesHolder->GetChild(0)->GetComponent<GameModeItemView>()->startGame->OnClick().Invoke();
    GameManager* m = nullptr;
    const bool queued = app.RunUntil([&] {
        m = Engine::Scenes::FindFirst<GameManager>();
        return m && CountRequests("POST", "/api/v1/snake-ladder/match-make") >= 1;
    }, 40);
    if (!queued) {
        ADD_FAILURE() << "A never queued";
        return nullptr;
    }
    Players::AuthorisedCall(b.token, Engine::Net::HttpMethod::Post, "/api/v1/snake-ladder/match-make",
                            R"({"playersRequiredToStart":2})");
    if (!app.RunUntil([&] { return m->IsMatchStarted(); }, 40)) {
        ADD_FAILURE() << "the match never started";
        return nullptr;
    }
    return m;
}

void Emit(const std::string& to, const std::string& payload) {
    AppHarness::StandInCall("POST", "/__test/emit",
                            R"({"userId":")" + to + R"(","event":"snake-ladder:move-token","payload":)" + payload +
                                "}");
}

} // namespace

TEST(Snakes, TheDieRefusesRollsOutOfTurnAndDuringAWalkAndBadRelaysChangeNothing) {
    AppHarness::StandInCall("POST", "/__test/reset", "{}");
    FastTime fast;
    AppHarness app;
    const auto a = NewAccount("snltesta");
    const auto b = NewAccount("snltestb");
    auto* m = EnterMatch(app, a, b);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(app.RunUntil([&] { return m->State() && m->UserTurnId() == a.id; }));
    const std::string matchId = m->MatchId();
    const std::string rollPath = "/api/v1/snake-ladder/" + matchId + "/roll-dice";
    AppHarness::StandInCall("POST", "/__test/dice", R"({"matchId":")" + matchId + R"(","values":[6,6,2]})");
    auto* die = m->dice.Get();
    ASSERT_NE(die, nullptr);

    // six: to the waiting block, no request but the roll; the die waits again
    die->RollDice();
    ASSERT_TRUE(app.RunUntil([&] {
        return m->State()->PlaceOf(0) == SnakeLadderBoard::WAITING_BLOCK && die->IsWaitingToRoll();
    }));
    EXPECT_EQ(CountRequests("POST", rollPath), 1);
    EXPECT_EQ(CountRequests("POST", "/api/v1/snake-ladder/" + matchId + "/tokens/move"), 0);

    // six again: the pawn walks to 6 and the die waits for the prize roll, but refuses it during the walk
    die->RollDice();
    ASSERT_TRUE(app.RunUntil([&] { return m->IsMovingNut(); }));
    EXPECT_TRUE(die->IsWaitingToRoll());
    die->RollDice();
    EXPECT_TRUE(die->IsWaitingToRoll());
    EXPECT_FALSE(die->IsRolling());
    ASSERT_TRUE(app.RunUntil([&] { return !m->IsMovingNut(); }));
    EXPECT_EQ(CountRequests("POST", rollPath), 2);

    // two: 6 to 8, the move is posted and the turn goes to B
    die->RollDice();
    ASSERT_TRUE(app.RunUntil([&] { return m->UserTurnId() == b.id && !m->IsMovingNut(); }));
    EXPECT_EQ(m->State()->PlaceOf(0), 8);
    EXPECT_EQ(CountRequests("POST", rollPath), 3);
    // out of turn the die shows its message and asks for nothing
    EXPECT_FALSE(die->IsWaitingToRoll());
    die->RollDice();
    app.RunUntil([] { return false; }, 0.5);
    EXPECT_EQ(CountRequests("POST", rollPath), 3);

    // relayed moves to no square or of no player are ignored; the match goes on
    Emit(a.id, R"({"userId":")" + b.id + R"(","toPosition":101})");
    Emit(a.id, R"({"userId":")" + b.id + R"(","toPosition":0})");
    Emit(a.id, R"({"userId":"nobody","toPosition":5})");
    Emit(a.id, R"({"toPosition":5})");
    app.RunUntil([] { return false; }, 1);
    EXPECT_EQ(m->State()->PlaceOf(1), SnakeLadderBoard::START_BLOCK);
    EXPECT_EQ(m->State()->PlaceOf(0), 8);
    EXPECT_FALSE(m->IsMatchOver());
    // a sound one is applied
    Emit(a.id, R"({"userId":")" + b.id + R"(","toPosition":5})");
    EXPECT_TRUE(app.RunUntil([&] { return m->State()->PlaceOf(1) == 5 && !m->IsMovingNut(); }));
    EXPECT_EQ(m->OpponentNuts().at(0).Get()->Index(), 5);
}

TEST(Snakes, ABoardTheClientDoesNotHaveEndsWithAMessageAndAWayBackToTheMenu) {
    AppHarness::StandInCall("POST", "/__test/reset", "{}");
    AppHarness::StandInCall("POST", "/__test/config", R"({"snlPresets":["preset-zz"]})");
    AppHarness app;
    const auto a = NewAccount("snlboarda");
    const auto b = NewAccount("snlboardb");
    auto* m = EnterMatch(app, a, b);
    ASSERT_NE(m, nullptr);
    InfoPopup* popup = nullptr;
    ASSERT_TRUE(app.RunUntil([&] { return (popup = Engine::Scenes::FindFirst<InfoPopup>()) != nullptr; }));
    EXPECT_NE(popup->infoText.Get()->GetText().find("board"), std::string::npos);
    EXPECT_EQ(m->State(), nullptr);
    EXPECT_EQ(m->MyNut(), nullptr);
    EXPECT_FALSE(m->dice.Get()->GameObject().IsActiveSelf());
    popup->btn.Get()->OnClick().Invoke();
    ConfirmPopup* confirm = nullptr;
    ASSERT_TRUE(app.RunUntil([&] { return (confirm = Engine::Scenes::FindFirst<ConfirmPopup>()) != nullptr; }));
    confirm->confirmBtn.Get()->OnClick().Invoke();
    EXPECT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Menu"; }));
    EXPECT_TRUE(app.RunUntil([&] {
        auto log = AppHarness::ServerLog();
        for (const auto& r : log["requests"])
            if (r.value("method", "") == "POST" && r.value("path", "").find("/leave") != std::string::npos)
                return true;
        return false;
    }));
    AppHarness::StandInCall("POST", "/__test/reset", "{}");
}
