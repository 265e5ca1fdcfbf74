/*
 * Checks when UserPropertiesController loads the player's subscription and what the different
 * answers do to its cache. The fixture scripts an answer, enters the "Menu" scene and counts the
 * requests made. The answer has to be scripted before the menu is entered, because entering it
 * starts the load. The two questions the cache answers, whether there is a subscription and
 * whether one is active, are checked apart.
 */
#include "shop/UserPropertiesController.h"
#include "../account/AccountWorld.h"

namespace {
using namespace AccountTesting;
using Game::Shop::UserPropertiesController;

struct UserPropertiesTest : AccountWorld {
    UserPropertiesController& Vip() { return UserPropertiesController::Instance(); }
    // Holds until it is scripted again, so later loads in the same test get the same answer.
    void AnswerSubscription(int status, const std::string& body) {
        engine.Http().When(HttpMethod::Get, "/api/v1/user-subscriptions/user/active").Reply(status, body);
    }
    void EnterMenu() {
        Engine::Scenes::LoadNow("Menu");
        engine.Step(3);
    }
    size_t Loads() { return Sent(HttpMethod::Get, "/api/v1/user-subscriptions/user/active").size(); }
};
} // namespace

TEST_F(UserPropertiesTest, ReloadsEachTimeTheMenuBecomesActive) {
    Boot();
    ScriptServer();
    EXPECT_FALSE(Vip().HasSubscription());
    EXPECT_FALSE(Vip().IsAnySubscriptionActive());
    EXPECT_EQ(Loads(), 0u); // "Boot" is no menu
    AnswerSubscription(200, Ok(Subscription()));
    EnterMenu();
    EXPECT_EQ(Loads(), 1u);
    EXPECT_TRUE(Vip().HasSubscription());
    EXPECT_TRUE(Vip().IsAnySubscriptionActive());
    // Leaving the menu sends nothing; it only makes the next entry count as a new one.
    Engine::Scenes::LoadNow("Other");
    engine.Step(3);
    EXPECT_EQ(Loads(), 1u);

    // a later failure keeps the player VIP
    AnswerSubscription(500, Refused("internalError"));
    EnterMenu();
    EXPECT_EQ(Loads(), 2u);
    EXPECT_TRUE(Vip().IsAnySubscriptionActive());

    // "no active subscription" clears the cache
    AnswerSubscription(404, Refused("hasNoActiveSubscription"));
    Engine::Scenes::LoadNow("Other");
    EnterMenu();
    EXPECT_FALSE(Vip().HasSubscription());
    EXPECT_FALSE(Vip().IsAnySubscriptionActive());
    EXPECT_FALSE(Vip().UserSubscription());
}

TEST_F(UserPropertiesTest, ASubscriptionNotMarkedActiveCountsForTheNameButNotForTheBio) {
    Boot();
    ScriptServer();
    AnswerSubscription(200, Ok(Subscription(false)));
    EnterMenu();
    // A stored record is enough here, while IsAnySubscriptionActive also needs the record to be
    // marked active.
    EXPECT_TRUE(Vip().HasSubscription());
    EXPECT_FALSE(Vip().IsAnySubscriptionActive());
    EXPECT_TRUE(
        engine.LogContains("ShopRepository:: GetUserSubscription:: Get user subscription request sent."));
}

TEST_F(UserPropertiesTest, StartingWhileTheMenuIsActiveLoadsAtOnce) {
    Boot();
    ScriptServer();
    EnterMenu();
    const size_t before = Loads();
    // The menu stays active while the controller is replaced. The new one therefore gets no scene
    // change to react to, and its one load has to come from its own start.
    Engine::Destroy(Vip().GameObject());
    engine.Step();
    Engine::SceneObject::Create("again").AddComponent<UserPropertiesController>();
    engine.Step(3);
    EXPECT_EQ(Loads(), before + 1);
}
