/*
 * Plays the daily coin reward and the replay of the last match's coins against a scripted server
 * and a clock that moves when a test steps it. The reward tests set `daily` before the menu opens,
 * since the scripted server answers from it, then read the popup, the wallet and the requests
 * sent. The replay tests put a LastGameResults into DataHolder first, or call IncreaseResource
 * directly with hand-made tweens. In both halves the wallet shows a client-side balance that a
 * fly-in raises with a delay, so the order of scripting, loading and advancing decides what a
 * check sees.
 */
#include "AccountWorld.h"
#include "account/DailyRewardsController.h"
#include "account/IncreaseResource.h"
#include "engine/ui/Image.h"
#include "foundation/InfoPopup.h"
#include "matches/LastGameResults.h"
#include "engine/json/Json.h"

namespace {
using namespace AccountTesting;

struct RewardsTest : AccountWorld {
    // Counts the claims that were sent, whether or not the server accepted them.
    size_t Collects() { return Sent(HttpMethod::Post, "/api/v1/daily-rewards/coin/collect").size(); }
    // Null stands for two cases: no controller in the scene, or a controller that has opened no
    // popup.
    InfoPopup* RewardPopup() {
        auto* c = Engine::Scenes::FindFirst<DailyRewardsController>();
        return c ? c->Popup() : nullptr;
    }
};
} // namespace

TEST_F(RewardsTest, RewardIsOfferedWhenADayHasPassedAndCollectedOnce) {
    // The test clock starts at 2026-01-01T00:00:00Z, so the last collection lies exactly 24 hours
    // back and the reward is just due.
    daily = {{"coinReward", 50}, {"lastCoinAt", "2025-12-31T00:00:00.000Z"}};
    OpenMenu();
    // Must be scripted before the click. A When without a Reply answers with success.
    engine.Http().When(HttpMethod::Post, "/api/v1/daily-rewards/coin/collect");
    ASSERT_TRUE(RewardPopup()) << ui.Dump();
    EXPECT_EQ(ui.TextOf("InfoPopup/infoText"), "Your daily reward is ready!");
    EXPECT_EQ(ui.TextOf("InfoPopup/btn"), "50[sprite 0]\r\nClaim");
    EXPECT_EQ(ui.Get("InfoPopup/image")->GetComponent<Engine::Ui::Image>()->Sprite(), "coin");
    EXPECT_FALSE(RewardPopup()->isClosable);
    ui.Click("InfoPopup/btn");
    engine.Step();
    EXPECT_FALSE(ui.IsShown("InfoPopup"));
    // A second click must find no button. Together with the count of one at the end, this shows
    // that one offer cannot be claimed twice.
    EXPECT_FALSE(ui.TryClick("InfoPopup/btn"));
    // the coins fly to the balance, which counts up by the reward over a second from the first arrival
    ASSERT_TRUE(engine.RunUntil([&] { return Wallet().CurrentCoins() > 500; }, 2));
    EXPECT_TRUE(ui.Find("Menu/coinTween/coin0"));
    // The wallet starts at 500, and the wait above ends on the first step that shows more. Half a
    // second later the count is still below 550; at 1.1 seconds it has landed.
    engine.Advance(0.5);
    EXPECT_LT(Wallet().CurrentCoins(), 550);
    engine.Advance(0.6);
    EXPECT_EQ(Wallet().CurrentCoins(), 550);
    EXPECT_EQ(ui.TextOf("accountHeader/coinText"), "550");
    EXPECT_EQ(Collects(), 1u);
}

TEST_F(RewardsTest, RewardIsNotOfferedWithinADayOfTheLastCollection) {
    // With the clock at midnight on 2026-01-01, 00:01 the day before is 23 h 59 min ago and too
    // early, while 00:00 is a full day and enough. Null and an empty string both count as never
    // collected.
    struct Case {
        Json last;
        bool offered;
    } cases[] = {
        {"2025-12-31T00:01:00.000Z", false}, {"2025-12-31T00:00:00.000Z", true}, {nullptr, true}, {"", true}};
    for (auto& c : cases) {
        daily = {{"coinReward", 50}, {"lastCoinAt", c.last}};
        // `daily` is set before this and the server scripted after it, so that the menu's request
        // gets this round's date.
        Boot();
        ScriptServer();
        Engine::Scenes::LoadNow("Menu");
        engine.Step(5);
        EXPECT_EQ(RewardPopup() != nullptr, c.offered) << c.last.dump();
        // Leaves the menu and steps once, so that the next round does not start with this round's
        // controller still in the scene.
        Engine::Scenes::LoadNow("Other");
        engine.Step();
    }
    // Showing an offer must not claim it; the request belongs to the button.
    EXPECT_EQ(Collects(), 0u);
}

TEST_F(RewardsTest, AnUnreadableDateOrAFailedRequestShowsNothing) {
    // Text that is present but no date is not treated like an empty one: the reward is withheld
    // and the reason logged.
    daily = {{"coinReward", 50}, {"lastCoinAt", "someday"}};
    OpenMenu();
    EXPECT_FALSE(RewardPopup());
    EXPECT_TRUE(
        engine.LogContains("DailyRewardResponse:: GetResetTime:: 'someday' can't parse expire time."));
    // A later When for the same method and path replaces the earlier answer, so the second opening
    // of the menu gets the failure.
    engine.Http().When(HttpMethod::Get, "/api/v1/daily-rewards/coin").Reply(500, Refused("internalError"));
    Engine::Scenes::LoadNow("Menu");
    engine.Step(5);
    EXPECT_FALSE(RewardPopup());
}

TEST_F(RewardsTest, AFailedCollectionClosesThePopupWithoutAnyChange) {
    daily = {{"coinReward", 50}, {"lastCoinAt", nullptr}};
    OpenMenu();
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/daily-rewards/coin/collect")
        .Reply(409, Refused("alreadyCollected"));
    ui.Click("InfoPopup/btn");
    // Waits longer than the one-second count-up, so coins added in spite of the refusal would show
    // in the balance.
    engine.Advance(2);
    EXPECT_FALSE(ui.IsShown("InfoPopup"));
    EXPECT_EQ(Wallet().CurrentCoins(), 500);
}

TEST_F(RewardsTest, WithoutTheRewardAnimationACollectionChangesNoShownBalance) {
    Boot();
    engine.Http().When(HttpMethod::Post, "/api/v1/daily-rewards/coin/collect");
    auto& o = Engine::SceneObject::Create("rewards");
    // This local hides the `daily` that the other tests assign, which is why the reply is scripted
    // by hand below. The template has to be set before the first step lets the controller open its
    // popup.
    auto& daily = o.AddComponent<DailyRewardsController>();
    daily.infoPopup = Engine::Templates::Get("InfoPopup");
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/daily-rewards/coin")
        .Reply(200, Ok(Json{{"coinReward", 70}, {"lastCoinAt", nullptr}}));
    Wallet().SetCoins(10);
    engine.Step(3);
    ui.Click("InfoPopup/btn");
    engine.Advance(2);
    EXPECT_EQ(Collects(), 1u);
    // The claim went out, but the 70 coins are not added here: the shown balance grows through the
    // animation, and without one it stays at 10 instead of 80.
    EXPECT_EQ(Wallet().CurrentCoins(), 10);
}

TEST_F(RewardsTest, MenuReplaysTheLastMatchAndTheMirrorEndsWhereItBegan) {
    Boot();
    // Stored before the menu loads, because the replay reads it on opening. Its first number is
    // the coin part: 300 - 40 = 260.
    DataHolder::Instance().AddLoadedData<LastGameResults>(Engine::Json::ToText(LastGameResults(40, 20)));
    ScriptServer();
    engine.Http().When(HttpMethod::Get, "/api/v1/auth/me").Hold(); // the balance stays the client's
    Wallet().SetCoins(300);
    std::vector<int> seen;
    Wallet().OnUpdateCoins.Add([&](int v) { seen.push_back(v); });
    // The result is still there on the second opening. Dropping by 40 and counting 40 back up must
    // cancel out, or the balance would drift with each visit.
    for (int opening = 0; opening < 2; ++opening) {
        seen.clear();
        Engine::Scenes::LoadNow("Menu");
        EXPECT_EQ(Wallet().CurrentCoins(), 260); // dropped at once
        engine.Advance(2.5);
        EXPECT_EQ(Wallet().CurrentCoins(), 300);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 260);
        EXPECT_EQ(seen.back(), 300);
        Engine::Scenes::LoadNow("Other");
        engine.Step();
    }
}

TEST_F(RewardsTest, AServerBalanceAfterTheDropWins) {
    Boot();
    DataHolder::Instance().AddLoadedData<LastGameResults>(Engine::Json::ToText(LastGameResults(40, 0)));
    Wallet().SetCoins(300);
    auto& o = Engine::SceneObject::Create("replay");
    auto& replay = o.AddComponent<IncreaseResource>(); // replays at once: 260
    std::function<void()> arrive;
    // Set after the component was added, so just the explicit call below goes through it. It keeps
    // the arrival callback instead of running it, which lets the test choose the moment the coins
    // land.
    replay.coinTween = [&](float, std::function<void()> onFirst) { arrive = std::move(onFirst); };
    replay.IncreaseCoinAnimated(40, 0, true); // the replay, wired to a fly-in that has not arrived yet
    // The second drop comes on top of the first: 260 - 40 = 220.
    EXPECT_EQ(Wallet().CurrentCoins(), 220);
    Wallet().SetCoins(777); // the account record lands in between
    ASSERT_TRUE(arrive);
    // The late arrival belongs to a drop that the server's value has overwritten. Adding its 40
    // now would give 817.
    arrive();
    engine.Advance(1.5);
    EXPECT_EQ(Wallet().CurrentCoins(), 777);
}

TEST_F(RewardsTest, AnimatedIncreasesOfNothingDoNothing) {
    Boot();
    Wallet().SetCoins(100);
    auto& o = Engine::SceneObject::Create("replay");
    auto& replay = o.AddComponent<IncreaseResource>();
    int coinFlights = 0, xpFlights = 0;
    std::vector<float> xpDelays;
    replay.coinTween = [&](float, std::function<void()> onFirst) {
        ++coinFlights;
        // Reports the first arrival at once, so the count-up starts within the call.
        onFirst();
    };
    replay.xpTween = [&](float delay, std::function<void()> onFirst) {
        ++xpFlights;
        xpDelays.push_back(delay);
        // XP has no balance to count up here, so its tween gets an empty callback and must not
        // call it.
        EXPECT_FALSE(onFirst);
    };
    // Zero and negative amounts end before the tween and before the drop, whichever way the last
    // argument is set.
    replay.IncreaseCoinAnimated(0, 0, true);
    replay.IncreaseCoinAnimated(-5, 0, false);
    replay.IncreaseXPAnimated(0, 2);
    EXPECT_EQ(coinFlights + xpFlights, 0);
    EXPECT_EQ(Wallet().CurrentCoins(), 100);
    // With false the 25 coins are new to the wallet, so it goes from 100 to 125. With true it
    // would fall to 75 first and end at 100 again.
    replay.IncreaseCoinAnimated(25, 0, false); // no drop first
    EXPECT_EQ(Wallet().CurrentCoins(), 100);
    engine.Advance(1.2);
    EXPECT_EQ(Wallet().CurrentCoins(), 125);
    replay.IncreaseXPAnimated(15, 2.0f);
    EXPECT_EQ(xpDelays, std::vector<float>{2.0f});
    EXPECT_EQ(Wallet().CurrentCoins(), 125);
}
