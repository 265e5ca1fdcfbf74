/*
 * Checks the wallet, which mirrors the account's coins on the client, and the widgets that show
 * coins and levels. SetCoins and DecreaseCoins act at once, while IncreaseCoins spreads its amount
 * over one second and so depends on the test advancing the clock. A balance from the server, set
 * directly or fetched by UpdateWealth, overrides count-ups still under way. The widget tests build
 * their texts and sliders by hand and wire them up before setting values.
 */
#include "AccountWorld.h"
#include "account/CoinText.h"
#include "account/ExpLevelView.h"
#include "account/LevelText.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/InfoPopup.h"

namespace {
using namespace AccountTesting;

struct WalletTest : AccountWorld {
    // The base set-up comes first, then the boot that creates the wallet, so the tests can use
    // Wallet() from their first line.
    void SetUp() override {
        AccountWorld::SetUp();
        Boot();
    }
    size_t Popups() { return Engine::Scenes::FindAll<InfoPopup>().size(); }
};
} // namespace

TEST_F(WalletTest, CoinTextsUseGroupsAboveZeroAndPlainIntegersOtherwise) {
    struct Case {
        // Grouping starts at four digits. Zero and negative balances take the plain form, so -20
        // keeps its sign.
        int coins;
        const char* text;
    } cases[] = {{0, "0"}, {-20, "-20"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}};
    for (auto& c : cases) {
        Wallet().SetCoins(c.coins);
        EXPECT_EQ(Wallet().GetCoinText(), c.text);
        EXPECT_EQ(Wallet().GetCoinTextEmojied(), std::string("<sprite index=0>") + c.text);
    }
    // A price differs from a balance here: zero or less reads as a word, not as a number.
    EXPECT_EQ(WealthManager::GetCoinCostEmojied(1500), "<sprite index=0>1,500");
    EXPECT_EQ(WealthManager::GetCoinCostEmojied(0), "Free");
    EXPECT_EQ(WealthManager::GetCoinCostEmojied(-5), "Free");
    // The locale changes the word for a free item but neither the digits nor the comma.
    Engine::L10n::Localization::SetSelectedLocale("fa");
    Wallet().SetCoins(1234567);
    EXPECT_EQ(Wallet().GetCoinText(), "1,234,567");
    EXPECT_EQ(WealthManager::GetCoinCostEmojied(0), "رایگان");
}

TEST_F(WalletTest, DecreaseMayGoBelowZeroAndEveryChangeIsAnnounced) {
    std::vector<int> seen;
    // Listeners get the new balance, not the difference: 30, then 30 - 50 = -20.
    Wallet().OnUpdateCoins.Add([&](int v) { seen.push_back(v); });
    Wallet().SetCoins(30);
    Wallet().DecreaseCoins(50);
    EXPECT_EQ(Wallet().CurrentCoins(), -20);
    EXPECT_EQ(Wallet().GetCoinText(), "-20");
    EXPECT_EQ(seen, (std::vector<int>{30, -20}));
}

TEST_F(WalletTest, CoinTestOpensAPopupForEachShortfall) {
    Wallet().SetCoins(100);
    // Having exactly the price is enough.
    EXPECT_TRUE(Wallet().HasEnoughCoins(100));
    EXPECT_EQ(Popups(), 0u);
    // The question has a side effect: each refusal opens its own popup, so two failed tests leave
    // two of them and callers should not ask in a loop.
    EXPECT_FALSE(Wallet().HasEnoughCoins(101));
    EXPECT_FALSE(Wallet().HasEnoughCoins(500));
    engine.Step();
    EXPECT_EQ(Popups(), 2u);
    EXPECT_EQ(ui.TextOf("InfoPopup/infoText"), "You do not have enough coins.") << ui.Dump();
}

TEST_F(WalletTest, CountUpTakesOneSecondAndReachesTheSum) {
    Wallet().SetCoins(100);
    Wallet().IncreaseCoins(50);
    // Halfway through, the balance must be strictly between both ends, which rules out a jump at
    // the start or at the end.
    engine.Advance(0.5);
    EXPECT_GT(Wallet().CurrentCoins(), 100);
    EXPECT_LT(Wallet().CurrentCoins(), 150);
    engine.Advance(0.6);
    EXPECT_EQ(Wallet().CurrentCoins(), 150);
}

// Count-ups add their own share to whatever the balance is, instead of writing a fixed target. The
// first ends at 1.0 s, the second at 1.5 s, and the decrease falls in between at 0.7 s: 100 + 50 +
// 30 - 20 = 160. With fixed targets, the later writer would undo the others.
TEST_F(WalletTest, OverlappingCountUpsAndDecreasesAllLand) {
    Wallet().SetCoins(100);
    Wallet().IncreaseCoins(50);
    engine.Advance(0.5);
    Wallet().IncreaseCoins(30);
    engine.Advance(0.2);
    Wallet().DecreaseCoins(20);
    engine.Advance(1.0);
    EXPECT_EQ(Wallet().CurrentCoins(), 160);
}

TEST_F(WalletTest, AServerBalanceStopsRunningCountUps) {
    Wallet().SetCoins(100);
    Wallet().IncreaseCoins(50);
    engine.Advance(0.5);
    // The server's value already is the full truth, so the unfinished part of the 50 is dropped
    // and not added to 500.
    Wallet().SetCoins(500);
    engine.Advance(1.0);
    EXPECT_EQ(Wallet().CurrentCoins(), 500);

    // the account record's balance does the same
    engine.Http().When(HttpMethod::Get, "/api/v1/auth/me").Reply(200, Ok(Account("user-1", "p", 900)));
    // This count-up is still running when the refresh is requested; the result must be 900, not
    // 940.
    Wallet().IncreaseCoins(40);
    engine.Advance(0.3);
    Wallet().UpdateWealth();
    engine.Advance(1.5);
    EXPECT_EQ(Wallet().CurrentCoins(), 900);
}

TEST_F(WalletTest, AFailedRefreshLeavesTheBalance) {
    Wallet().SetCoins(70);
    // Besides the balance, the count of server values must stay put, so that a failed refresh is
    // not taken for a new server balance.
    const auto before = Wallet().ServerValueCount();
    engine.Http().When(HttpMethod::Get, "/api/v1/auth/me").Reply(500, Refused("internalError"));
    Wallet().UpdateWealth();
    engine.Advance(0.5);
    EXPECT_EQ(Wallet().CurrentCoins(), 70);
    EXPECT_EQ(Wallet().ServerValueCount(), before);
}

TEST_F(WalletTest, CoinTextFollowsTheMirrorAndStaysEmptyWithoutOne) {
    Wallet().SetCoins(40);
    // The text starts as "stale" to show that the component really writes over it, even when it
    // has nothing to show.
    auto& o = Builders::Widgets::PlainText(nullptr, "coins", "stale");
    o.GameObject().AddComponent<CoinText>();
    EXPECT_EQ(o.ShownText(), "40"); // at creation
    engine.Step();
    // The text follows within the call, without another step.
    Wallet().SetCoins(2500);
    EXPECT_EQ(o.ShownText(), "2,500");
    Wallet().DecreaseCoins(2500);
    EXPECT_EQ(o.ShownText(), "0");

    // a widget made while no wallet exists
    Engine::Destroy(Wallet().GameObject());
    // The step lets the removal take effect before the next widget looks for a wallet.
    engine.Step();
    auto& lone = Builders::Widgets::PlainText(nullptr, "lone", "stale");
    lone.GameObject().AddComponent<CoinText>();
    engine.Step();
    // Empty, not "0": an unknown balance must not look like an empty purse.
    EXPECT_EQ(lone.ShownText(), "");
}

TEST_F(WalletTest, ExpLevelViewShowsTheCalculatedLevelAndBounds) {
    auto& root = Builders::Widgets::Panel(nullptr, "levelRoot");
    auto& view = root.AddComponent<ExpLevelView>();
    auto& slider = Builders::Widgets::Panel(&root, "bar").AddComponent<Engine::Ui::Slider>();
    view.currentLevelProgress = slider;
    view.levelText = Builders::Widgets::PlainText(&root, "level");
    view.xpText = Builders::Widgets::PlainText(&root, "xp");
    struct Case {
        // The level is the number of thresholds reached. 150 XP passes 0 and 100, so level 2, and
        // the bar runs from 100 to 300. Beyond the last threshold the value is held at 300 and the
        // last range stays. Below the first one, or with no thresholds, the level is 0, the bar
        // has no range and the text keeps the raw XP.
        std::vector<int64_t> levels;
        int64_t xp;
        const char *level, *xpText;
        float min, max, value;
    } cases[] = {{{0, 100, 300}, 150, "2", "150/300", 100, 300, 150},
                 {{0, 100, 300}, 5000, "3", "300/300", 100, 300, 300},
                 {{10, 100}, 5, "0", "5/0", 0, 0, 0},
                 {{}, 42, "0", "42/0", 0, 0, 0}};
    for (auto& c : cases) {
        view.Set(c.levels, c.xp);
        EXPECT_EQ(view.levelText->ShownText(), c.level);
        EXPECT_EQ(view.xpText->ShownText(), c.xpText);
        EXPECT_EQ(slider.MinValue(), c.min);
        EXPECT_EQ(slider.MaxValue(), c.max);
        EXPECT_EQ(slider.Value(), c.value);
    }
    // The cleared view shows level 1, unlike Set with an empty list, which shows 0.
    view.Clear();
    EXPECT_EQ(view.levelText->ShownText(), "1");
    EXPECT_EQ(view.xpText->ShownText(), "0/0");
}

TEST_F(WalletTest, LevelTextUsesTheCachedThresholds) {
    auto& t = Builders::Widgets::PlainText(nullptr, "levelText");
    auto& level = t.GameObject().AddComponent<LevelText>();
    // The target text has to be assigned before SetXP writes to it.
    level.levelText = t;
    level.SetXP(350); // thresholds 0, 100, 300, 600, 1000
    EXPECT_EQ(t.ShownText(), "3");
    // Zero XP already reaches the first threshold, so the lowest level here is 1.
    level.SetXP(0);
    EXPECT_EQ(t.ShownText(), "1");
}
