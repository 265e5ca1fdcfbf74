/*
 * Opens a market controller's three pages for a chosen store and compares the launched intents
 * with the action, address and package expected. The launcher records the intents instead of the
 * test opening anything, so one helper runs the whole sequence and returns the list.
 */
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/IntentLauncher.h"
#include "engine/testing/TestEngine.h"
#include "shop/MarketIntentsController.h"

#include <gtest/gtest.h>

namespace {
using Engine::Platform::IntentLauncher;
using Game::Shop::MarketIntentsController;

// The defaulted comparison lets whole lists be checked at once, order included.
struct Opened {
    std::string action, data, package;
    bool operator==(const Opened&) const = default;
};

// The launcher's record is static, so it is emptied before and after each run. The intents are
// copied out first, in the order app page, comments, developer page.
std::vector<Opened> OpenAll(int store, const std::string& developerId) {
    Engine::Testing::TestEngine engine;
    IntentLauncher::Reset();
    auto& object = Engine::SceneObject::Create("market");
    object.SetActive(false); // the editor's fields are set before it wakes
    auto& market = object.AddComponent<MarketIntentsController>();
    market.shop.activeShop = store;
    market.cafeBazaarDeveloperId = developerId;
    object.SetActive(true);
    market.OpenAppInMarket();
    market.OpenComments();
    market.OpenDeveloperApps();
    std::vector<Opened> out;
    for (const auto& i : IntentLauncher::Started())
        out.push_back({i.Action, i.Data, i.Package});
    Engine::Destroy(object);
    IntentLauncher::Reset();
    return out;
}
} // namespace

TEST(MarketIntents, EachStoreOpensItsOwnPagesWithItsOwnActions) {
    const std::string app = Engine::Application::Identifier();
    const std::string view = IntentLauncher::ActionView, edit = IntentLauncher::ActionEdit;
    // Store 0 uses one address for the app page and the comments, so the action alone tells them
    // apart; store 1 has separate addresses.
    EXPECT_EQ(
        OpenAll(0, "dev-7"),
        (std::vector<Opened>{{view, "bazaar://details?id=" + app, "com.farsitel.bazaar"},
                             {edit, "bazaar://details?id=" + app, "com.farsitel.bazaar"},
                             {view, "bazaar://collection?slug=by_author&aid=dev-7", "com.farsitel.bazaar"}}));
    EXPECT_EQ(OpenAll(1, "dev-7"),
              (std::vector<Opened>{{view, "myket://details?id=" + app, "ir.mservices.market"},
                                   {view, "myket://comment?id=" + app, "ir.mservices.market"},
                                   {view, "myket://developer/" + app, "ir.mservices.market"}}));
    // no developer id: the developer page of the first store opens nothing
    EXPECT_EQ(OpenAll(0, "").size(), 2u);
    // a store value that is neither opens nothing at all
    EXPECT_TRUE(OpenAll(7, "dev-7").empty());
}
