/*
 * Drives the shop screen against scripted HTTP answers and a fake purchase provider, then checks
 * the visible rows, the requests sent and the product ids that reach the store. The fixture
 * registers a "Menu" scene with the shop tab. OpenShop scripts the offers held in the fixture's
 * JSON members, opens that menu and waits for the loading panel to go, so a test changes those
 * members before calling it. Later steps click packages or call the UserPropertiesController
 * singleton directly and step the engine so that the answers arrive. Time-left texts and end dates
 * are checked in plain tests that need no menu.
 */
#include "../account/AccountWorld.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Purchases.h"
#include "foundation/TabManager.h"
#include "shop/ShopController.h"
#include "shop/ShopView.h"
#include "shop/UserPropertiesController.h"

#include <stdexcept>

namespace {
using namespace AccountTesting;
using Engine::Platform::PurchaseOutcome;
using Engine::Text::DateTime;
using Engine::Text::TimeSpan;
using Game::Shop::ShopView;
using Game::Shop::UserPropertiesController;
using SubscriptionPacket = Game::Network::Rest::Services::Shop::Models::UserSubscriptionPacket;

// A store that answers every purchase with one outcome and remembers what it was asked.
struct FakeStore final : Engine::Platform::IPurchaseProvider {
    // Read at the moment of the purchase, so a test may change it between clicks.
    PurchaseOutcome outcome = PurchaseOutcome::Granted;
    std::vector<std::string> asked;
    Engine::Task<PurchaseOutcome> Purchase(const std::string& productId) override {
        asked.push_back(productId);
        // The task is already completed when it is returned, so the shop never waits on the store
        // in these tests.
        return Engine::Tasks::FromResult(outcome);
    }
};

Json Offer(const std::string& sku, int price) {
    return {{"sku", sku}, {"priceCash", price}};
}

struct ShopTest : AccountWorld {
    // Shared with the platform through SetPurchases, so the test can still change the outcome and
    // read the asked ids after handing it over.
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    // The zero price is the case that must read "Free" instead of an amount.
    Json consumables = Json::array({Offer("coins_500", 10000), Offer("coins_1200", 0), Offer("gems_10", 5)});
    Json subscriptions = Json::array({Offer("vip_7d", 30000)});

    void SetUp() override {
        AccountWorld::SetUp();
        Engine::Platform::SetPurchases(store);
        // The menu with the account area and the shop tab.
        Engine::Scenes::Register("Menu", [] {
            auto& root = Builders::Widgets::Panel(nullptr, "Menu");
            auto& tabs = Builders::Widgets::Panel(&root, "tabs");
            auto& profileTab = Builders::Widgets::Panel(&tabs, "profileTab");
            auto& shopTab = Builders::Widgets::Panel(&tabs, "shopTab");
            Builders::BuildMenuAccount(root, profileTab);
            Builders::BuildMenuShop(shopTab);
        });
    }
    // The provider is set through a free function, not held by the fixture alone, so it is taken
    // out here to keep this fake from staying registered after its test.
    void TearDown() override { Engine::Platform::SetPurchases(nullptr); }

    // Scripts the answers first and opens the menu second, because the requests go out as the menu
    // loads. The ASSERT inside leaves only this helper, not the calling test, when the panel fails
    // to close in time.
    void OpenShop() {
        auto& http = engine.Http();
        http.When(HttpMethod::Get, "/api/v1/shop-consumables/user").Reply(200, Ok(consumables));
        http.When(HttpMethod::Get, "/api/v1/shop-subscriptions/user").Reply(200, Ok(subscriptions));
        http.When(HttpMethod::Get, "/api/v1/shop-assets/user").Reply(200, Ok(Json::array()));
        OpenMenu();
        ASSERT_TRUE(engine.RunUntil([&] { return !ui.IsShown("shopPanel/loadingPanel"); }, 5)) << ui.Dump();
    }
    // Gives one "name price" string for each listed row, such as "package_coins_500 10000 Toman".
    // The price is looked up by the row's own name, so row names have to be unique on screen. An
    // absent holder gives an empty list, the same as a holder without rows.
    std::vector<std::string> Rows(const std::string& holder) {
        std::vector<std::string> names;
        auto h = ui.Find(holder);
        if (!h) return names;
        for (auto* row : h->GetComponentsInChildren<Game::Shop::ShopItemView>())
            names.push_back(row->GameObject().Name() + " " +
                            ui.TextOf(row->GameObject().Name() + "/packagePrice"));
        return names;
    }
    // Adds up the three requests that a granted purchase repeats. Opening the menu can send them
    // too, so callers compare with a count taken beforehand instead of using the total.
    size_t Reloads() {
        return Sent(HttpMethod::Get, "/api/v1/shop-assets/user").size() +
               Sent(HttpMethod::Get, "/api/v1/user-subscriptions/user/active").size() +
               Sent(HttpMethod::Get, "/api/v1/auth/me").size();
    }
    ShopView& View() { return *Engine::Scenes::FindFirst<ShopView>(); }
};
} // namespace

TEST_F(ShopTest, ListsThePackagesThatTheCatalogueAndTheOffersShareWithTheirPrices) {
    OpenShop();
    // gems_10 names no package; coins_3000 and vip_30d have no offer
    EXPECT_EQ(Rows("coinsHolder"),
              (std::vector<std::string>{"package_coins_500 10000 Toman", "package_coins_1200 Free"}));
    EXPECT_EQ(Rows("vipsHolder"), (std::vector<std::string>{"package_vip_7d 30000 Toman"}));
    EXPECT_EQ(ui.TextOf("package_coins_500/packageTitle"), "500 coins");
    // Nothing in these offers belongs in this holder, so it is expected to be hidden, not shown
    // empty.
    EXPECT_FALSE(ui.IsShown("othersHolder"));

    // The shop stays open while the locale changes: one step has to be enough to rewrite rows that
    // are already listed. The price keeps its Latin digits (10000) in Persian, while the title
    // comes with Persian ones.
    Engine::L10n::Localization::SetSelectedLocale("fa");
    engine.Step();
    EXPECT_EQ(ui.TextOf("package_coins_500/packagePrice"), "10000 تومان");
    EXPECT_EQ(ui.TextOf("package_coins_1200/packagePrice"), "رایگان");
    EXPECT_EQ(ui.TextOf("package_coins_500/packageTitle"), "۵۰۰ سکه");
    // The selected locale is static state, so it is put back for the tests that run after this
    // one.
    Engine::L10n::Localization::SetSelectedLocale("en");
}

TEST_F(ShopTest, AFailedOfferRequestLeavesTheLoadingPanelAndIsNotRetried) {
    // OpenShop is not used here, because it would script a 200 for this path and then wait for a
    // loading panel that is expected to stay.
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/shop-subscriptions/user")
        .Reply(500, Refused("internalError"));
    auto& http = engine.Http();
    http.When(HttpMethod::Get, "/api/v1/shop-consumables/user").Reply(200, Ok(consumables));
    OpenMenu();
    // Runs for a fixed time, since the test looks for something that must not happen and has no
    // condition to wait for.
    engine.Step(10);
    EXPECT_TRUE(ui.IsShown("shopPanel/loadingPanel"));
    // The coin offers did arrive with a 200, yet no coin row is listed: one failed offer request
    // holds back the whole list.
    EXPECT_TRUE(Rows("coinsHolder").empty());
    auto* controller = Engine::Scenes::FindFirst<Game::Shop::ShopController>();
    // Asking again by hand must not send a second request, so the count below is still the 1 from
    // opening the menu.
    controller->LoadPackages();
    engine.Step(5);
    EXPECT_EQ(Sent(HttpMethod::Get, "/api/v1/shop-subscriptions/user").size(), 1u);
}

TEST_F(ShopTest, OnlyAGrantedPurchaseShowsSuccessAndReloadsTheCachesAndTheBalance) {
    // Granted comes last, so its popup cannot still be open when the other two outcomes check that
    // none is shown.
    for (auto outcome : {PurchaseOutcome::Failed, PurchaseOutcome::Cancelled, PurchaseOutcome::Granted}) {
        OpenShop();
        store->outcome = outcome;
        // Counted after the menu has opened, so the loads made by opening it stay out of the
        // difference.
        const size_t before = Reloads();
        ui.Click("package_coins_500");
        engine.Step(5);
        const bool granted = outcome == PurchaseOutcome::Granted;
        EXPECT_EQ(ui.IsShown("InfoPopup"), granted) << ui.Dump();
        // A granted purchase adds 3 requests over the three paths in Reloads; a failed or
        // cancelled one adds 0.
        EXPECT_EQ(Reloads() - before, granted ? 3u : 0u);
        if (granted) {
            EXPECT_EQ(ui.TextOf("InfoPopup/infoText"), "You bought 500 coins.");
        }
    }
    // The provider was asked for all three outcomes, and with the sku "coins_500", not with the
    // row name "package_coins_500".
    EXPECT_EQ(store->asked, (std::vector<std::string>{"coins_500", "coins_500", "coins_500"}));
}

TEST_F(ShopTest, AVipPackageIsRefusedWhileVipIsActive) {
    // Set before the menu opens, because the active subscription is loaded when the menu becomes
    // active.
    subscription = Subscription(true);
    OpenShop();
    ui.Click("package_vip_7d");
    engine.Step(3);
    EXPECT_EQ(ui.TextOf("InfoPopup/infoText"), "Your VIP subscription is still active.");
    // The refusal comes before the purchase starts: the provider never hears of vip_7d.
    EXPECT_TRUE(store->asked.empty());
    // a coin pack is still sold to a VIP player
    ui.PressBack();
    // Gives the popup time to close before the next click.
    engine.Step(3);
    ui.Click("package_coins_500");
    engine.Step(3);
    EXPECT_EQ(store->asked, std::vector<std::string>{"coins_500"});
}

TEST_F(ShopTest, TheVipTextsAndTheBadgeFollowTheSubscription) {
    OpenShop();
    // The tests reload through this singleton, so the open shop has to follow its cache without
    // being opened again.
    auto& cache = UserPropertiesController::Instance();
    EXPECT_TRUE(ui.IsShown("noVipBadge"));
    EXPECT_FALSE(ui.IsShown("vipBadge"));
    // a purchase granted a week: the next load says so
    auto week = Subscription();
    // The extra hour keeps the remaining time above 6 whole days while the engine steps. With
    // exactly 6 days, any time that passes would leave 5 whole days and the text would say 5.
    week["endDate"] = (DateTime::FromUnixMilliseconds(Engine::Clock::UtcNowMs()) + TimeSpan::FromDays(6) +
                       TimeSpan::FromHours(1))
                          .ToIso();
    // A new answer for the same path takes the place of the earlier one, so the next load sees the
    // week.
    engine.Http().When(HttpMethod::Get, "/api/v1/user-subscriptions/user/active").Reply(200, Ok(week));
    cache.LoadSubscription();
    engine.Step(3);
    EXPECT_EQ(ui.TextOf("vipStatusText"), "VIP status: active");
    EXPECT_EQ(ui.TextOf("vipUntilText"), "6 days left");
    EXPECT_TRUE(ui.IsShown("vipBadge"));
    EXPECT_FALSE(ui.IsShown("noVipBadge"));
    Engine::L10n::Localization::SetSelectedLocale("fa");
    engine.Step();
    EXPECT_EQ(ui.TextOf("vipUntilText"), "6 روز باقی مانده");
    Engine::L10n::Localization::SetSelectedLocale("en");
    engine.Step();

    // an unreadable end: the status turns active, the until text stays, and the badge still switches
    auto bad = Subscription();
    bad["endDate"] = "soon";
    // The 404 goes first to bring the texts and the badge back to inactive. Without it, the checks
    // after the unreadable date would already hold because of the week loaded above.
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/user-subscriptions/user/active")
        .Reply(404, Refused("hasNoActiveSubscription"));
    cache.LoadSubscription();
    engine.Step(3);
    EXPECT_EQ(ui.TextOf("vipStatusText"), "VIP status: not active");
    EXPECT_FALSE(ui.IsShown("vipUntilText"));
    EXPECT_TRUE(ui.IsShown("noVipBadge"));
    engine.Http().When(HttpMethod::Get, "/api/v1/user-subscriptions/user/active").Reply(200, Ok(bad));
    cache.LoadSubscription();
    engine.Step(3);
    EXPECT_EQ(ui.TextOf("vipStatusText"), "VIP status: active");
    EXPECT_TRUE(ui.IsShown("vipBadge"));
    // The parse error ends in the log, and the status text and the badge are updated all the same.
    EXPECT_TRUE(engine.LogContains("'soon' can't parse end time."));
}

TEST(ShopTimeLeft, TheLargestWholeUnitOfTheSpanIsShown) {
    Engine::Testing::TestEngine engine;
    // The remainder is dropped, not rounded: 2 days 5 hours gives "2 days", and 3 hours 59 minutes
    // gives "3 hours". Exactly one day already counts as days, and the unit has no singular form.
    // Below one minute, at zero and for a span that is already over, the text is "a few moments".
    struct Case {
        TimeSpan left;
        const char* text;
    } cases[] = {
        {TimeSpan::FromDays(2) + TimeSpan::FromHours(5), "2 days"},
        {TimeSpan::FromDays(1), "1 days"},
        {TimeSpan::FromHours(3) + TimeSpan::FromMinutes(59), "3 hours"},
        {TimeSpan::FromMinutes(5), "5 minutes"},
        {TimeSpan::FromSeconds(59), "a few moments"},
        {TimeSpan::FromSeconds(0), "a few moments"},
        {-TimeSpan::FromHours(2), "a few moments"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShopView::TimeLeftText(c.left), c.text) << c.text;
}

TEST(UserSubscriptionEndDate, IsReadAsUtcOrFromItsOffsetIntoLocalTime) {
    Engine::Testing::TestEngine engine;
    // A fixed clock makes the time left exact, so the cases can be compared to the millisecond.
    engine.Clock().SetUtcNow(DateTime::Parse("2026-01-01T00:00:00Z")->UnixMilliseconds());
    engine.Clock().SetLocalOffsetMinutes(210); // the phone is at +03:30
    struct Case {
        const char* end;
        // Counted from 2026-01-01T00:00Z. For example, 12:00 at -02:00 is 14:00 UTC, which gives
        // 14 * 60 = 840 minutes. An end without an offset is read as UTC and not as phone time, so
        // the +03:30 of the phone changes none of these values. An end in the past stays negative
        // and is not cut to zero.
        int64_t leftMinutes;
    } cases[] = {
        {"2026-01-02T00:00:00Z", 24 * 60},      {"2026-01-02T00:00:00", 24 * 60},
        {"2026-01-02T00:00:00.000Z", 24 * 60},  {"2026-01-02T03:30:00+03:30", 24 * 60},
        {"2026-01-01T12:00:00-02:00", 14 * 60}, {"2025-12-31T23:00:00Z", -60},
    };
    for (const auto& c : cases) {
        SubscriptionPacket p;
        p.EndDate = c.end;
        // The packet gives milliseconds, so 1440 minutes become 86400000.
        EXPECT_EQ(p.SubscriptionTimeLeft().TotalMilliseconds(), c.leftMinutes * 60000) << c.end;
    }
    SubscriptionPacket local;
    local.EndDate = "2026-01-02T00:00:00Z";
    EXPECT_EQ(local.GetEndDate().Hour(), 3); // 03:30 on the phone's clock
    // The last value has the right shape but a month 13, so the ranges are checked as well as the
    // format.
    for (const char* bad : {"", "tomorrow", "2026-13-01T00:00:00Z"}) {
        SubscriptionPacket p;
        p.EndDate = bad;
        try {
            (void)p.GetEndDate();
            // Reached only when GetEndDate returns instead of throwing.
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            // The message quotes the unread value, so an empty end date still shows up as '' in
            // the log.
            EXPECT_EQ(std::string(e.what()), "UserSubscriptionPacket:: GetEndDate:: '" + std::string(bad) +
                                                 "' can't parse end time.");
        }
    }
}

TEST_F(ShopTest, OwnedAssetsAreCachedAndAnnounced) {
    OpenShop();
    auto& cache = UserPropertiesController::Instance();
    int announced = 0;
    // Added after OpenShop, so the load made by opening the menu is not counted.
    cache.OnUpdateAssets.Add([&](const std::vector<UserPropertiesController::AssetPacket>&) { ++announced; });
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/shop-assets/user")
        .Reply(200, Ok(Json::array({Asset("x1", "avatar_01", 1, "avatar")})));
    cache.LoadAssets();
    engine.Step(3);
    // Stops the test here when the list is empty, because the next lines index its first element.
    ASSERT_EQ(cache.UserAssets().size(), 1u);
    EXPECT_TRUE(cache.HasAsset(cache.UserAssets()[0]));
    auto copy = cache.UserAssets()[0];
    EXPECT_FALSE(cache.HasAsset(copy)); // an equal asset is not the cached one
    // A failed reload keeps the one cached asset and announces nothing, which is why the counter
    // stays at 1.
    engine.Http().When(HttpMethod::Get, "/api/v1/shop-assets/user").Reply(500, Refused("internalError"));
    cache.LoadAssets();
    engine.Step(3);
    EXPECT_EQ(cache.UserAssets().size(), 1u);
    EXPECT_EQ(announced, 1);
}
