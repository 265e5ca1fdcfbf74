/*
 * Follows player A through the friends screen in one long test: a request by name, acceptance, a
 * direct chat with its price and refusals, then removal. The app runs as A, while the other two
 * players act through direct server calls. The steps build on one another, as the accepted request
 * yields the row that opens the chat, so their order matters. Expected texts come from the
 * localization tables, and the app's coin count is compared with the server's.
 */
#include "AppHarness.h"
#include "Players.h"
#include "account/WealthManager.h"
#include "engine/core/UnhandledErrors.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/InfoPopup.h"
#include "foundation/TabManager.h"
#include "shop/UserPropertiesController.h"
#include "social/FriendChatController.h"
#include "social/FriendChatView.h"
#include "social/FriendInstanceView.h"
#include "social/FriendRequestInstanceView.h"
#include "social/FriendsController.h"
#include "social/FriendsControllerView.h"
#include "social/MessageInstanceView.h"
#include "social/RequestToUserView.h"

#include <gtest/gtest.h>

using Engine::Net::HttpMethod;

namespace {

// Derives from Account, so a player can be passed straight to the helpers that take one.
struct Named : Players::Account {
    std::string name;
};

// The body goes through Dump, which escapes the name, so names with markup or other unusual
// characters can be used.
Named Make(const std::string& name, int coins = 1000) {
    auto made = AppHarness::StandInCall(
        "POST", "/__test/users",
        Engine::Json::Dump(Engine::Json::Value{{"username", name}, {"coins", coins}}));
    return {{made["user"].value("id", ""), made.value("token", ""), made.value("refreshToken", "")}, name};
}

// Asks the server afresh and bypasses the app's wallet, which is what makes the comparisons
// between the two meaningful. A "data" object without coins gives -1, which no expected balance
// here equals.
int ServerCoins(const Players::Account& a) {
    auto me = Players::AuthorisedCall(a.token, HttpMethod::Get, "/api/v1/auth/me", "");
    return me["data"].value("coins", -1);
}

// Looks the screen up on each call, so no pointer is kept while frames run. It throws when the
// screen is absent, which stops the test before a null pointer is used.
FriendsControllerView& Screen() {
    auto* view = Engine::Scenes::FindFirst<FriendsControllerView>();
    if (!view) throw std::runtime_error("the friends screen is not shown");
    return *view;
}

// Skips rows already marked for destruction, which can still be found under the holder although
// they are on their way out.
std::vector<std::string> Names(const Engine::Ref<Engine::SceneObject>& holder) {
    std::vector<std::string> out;
    for (auto* row : holder->GetComponentsInChildren<FriendInstanceView>())
        if (!row->GameObject().IsDestroying()) out.push_back(row->usernameText->ShownText());
    return out;
}

std::string ErrorText(const char* key) {
    return Engine::L10n::Localization::GetString("Errors", key);
}

std::vector<std::string> ChatTexts(FriendChatView& view) {
    std::vector<std::string> out;
    for (auto* row : view.chatsHolder->GetComponentsInChildren<MessageInstanceView>())
        out.push_back(row->messageText->ShownText());
    return out;
}

// With several popups open, the last one found wins; with none, the text is empty.
std::string ShownPopupText() {
    std::string text;
    for (auto* popup : Engine::Scenes::FindAll<InfoPopup>())
        if (!popup->GameObject().IsDestroying()) text = popup->infoText->ShownText();
    return text;
}

// Used between steps, so that a popup from an earlier step is not taken for the result of the
// next.
void CloseInfoPopups() {
    for (auto* popup : Engine::Scenes::FindAll<InfoPopup>()) popup->Close();
}

} // namespace

TEST(FriendsIntegration, ARequestByNameIsAcceptedThenTheDirectChatChargesAndRefusesAsTheServerDoes) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    const Named a = Make("friendsA");
    const Named b = Make("friendsB");
    // A space, slash, percent sign, markup and a non-Latin letter in one name test both its
    // encoding in a request path and its display.
    const Named odd = Make("x y/z%<b>ب</b>");
    ASSERT_FALSE(a.id.empty());
    ASSERT_FALSE(odd.id.empty());

    AppHarness app;
    ASSERT_TRUE(Players::OpenMenuAs(app, a)) << AppHarness::Scene();
    auto* tabs = Engine::Scenes::FindFirst<TabManager>();
    ASSERT_NE(tabs, nullptr);
    tabs->SelectTab(1); // the social tab: loads the screen and starts its polling
    Engine::Ref<FriendsController> screen(Engine::Scenes::FindFirst<FriendsController>());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->CanUpdateRequests());
    // The predicate never holds, so this just runs frames for a tenth of a second; the false
    // result is expected and ignored.
    app.RunUntil([] { return false; }, 0.1); // the screen starts once shown

    // the request popup: each refusal as its text, then B's name goes through
    Screen().openRequestBtn->OnClick().Invoke();
    Engine::Ref<RequestToUserView> popup(Screen().RequestToUserInstance());
    ASSERT_TRUE(popup);
    // Captures popup by reference, so it follows the variable when a new popup is assigned below.
    auto submit = [&](const std::string& name, const char* expectedKey) {
        popup->idField->SetText(name);
        popup->submitBtn->OnClick().Invoke();
        const std::string expected = ErrorText(expectedKey);
        // A popup that has closed also ends the wait with true, because success closes it and the
        // text could be missed between frames. After "REQUEST_SEND", the checks that follow
        // confirm the outcome.
        return app.RunUntil([&] { return !popup || popup->resultText->ShownText() == expected; }, 10);
    };
    EXPECT_TRUE(submit("nobody-here", "USER_NOT_FOUND"));
    EXPECT_TRUE(submit("friendsA", "ALREADY_EXIST")); // oneself
    // A limit of 0 makes even a first friend one too many. It is raised to 30 again before the
    // request that has to succeed.
    AppHarness::StandInCall("POST", "/__test/config", R"({"settings":{"defaultFriendLimit":0}})");
    EXPECT_TRUE(submit("friendsB", "FRIENDS_LIMIT_REACHED"));
    AppHarness::StandInCall("POST", "/__test/config", R"({"settings":{"defaultFriendLimit":30}})");
    // The blanks around the name must be ignored. The later "ALREADY_INVITED" for plain "friendsB"
    // shows that this request reached the same player.
    EXPECT_TRUE(submit("  friendsB ", "REQUEST_SEND"));
    ASSERT_TRUE(app.RunUntil([&] { return !popup; }, 5));
    EXPECT_EQ(ShownPopupText(), Engine::L10n::Localization::GetString("Friends_UI", "FRIEND_REQUEST_SENT"));
    CloseInfoPopups();
    Screen().openRequestBtn->OnClick().Invoke();
    // The closed popup left the old Ref dead, so it is pointed at the new instance before submit
    // is used again.
    popup = Engine::Ref<RequestToUserView>(Screen().RequestToUserInstance());
    EXPECT_TRUE(submit("friendsB", "ALREADY_INVITED"));
    // an odd name is looked up encoded as one segment and goes through
    EXPECT_TRUE(submit("x y/z%<b>ب</b>", "REQUEST_SEND"));
    ASSERT_TRUE(app.RunUntil([&] { return !popup; }, 5));
    CloseInfoPopups();

    // the odd player sees the request as plain text; B accepts A's
    auto oddRequests = Players::AuthorisedCall(odd.token, HttpMethod::Get, "/api/v1/friends/requests", "");
    ASSERT_EQ(oddRequests["data"].size(), 1u);
    // B accepts on the server, not in the app, so A's list has to learn of it by itself.
    auto accepted = Players::AuthorisedCall(b.token, HttpMethod::Post, "/api/v1/friends/requests/accept",
                                            Engine::Json::Dump(Engine::Json::Value{{"requesterUserId", a.id}}));
    ASSERT_EQ(accepted.value("message", ""), "OK");
    // within a poll A lists B
    ASSERT_TRUE(app.RunUntil([&] { return Names(Screen().friendsHolder) == std::vector<std::string>{"friendsB"}; }, 8));

    // the row opens the direct chat
    auto* row = Screen().friendsHolder->GetComponentInChildren<FriendInstanceView>();
    ASSERT_NE(row, nullptr);
    row->GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
    Engine::Ref<FriendChatController> chat(Engine::Scenes::FindFirst<FriendChatController>());
    ASSERT_TRUE(app.RunUntil([&] { return chat->View() && !chat->IsPending(); }, 10));
    Engine::Ref<FriendChatView> view(*chat->View());
    EXPECT_EQ(view->friendName->ShownText(), "friendsB");
    // The sums below rely on this price.
    EXPECT_EQ(view->MessageCost(), 5);
    auto& wallet = WealthManager::Instance();

    auto send = [&](const std::string& text) {
        view->chatText->SetText(text);
        view->sendMessageBtn->OnClick().Invoke();
    };
    // a non-VIP text costs the price, and the mirror agrees with the server
    const int before = ServerCoins(a);
    send("hello <sprite index=1>");
    ASSERT_TRUE(app.RunUntil([&] { return ChatTexts(*view).size() == 1; }, 10));
    EXPECT_EQ(ChatTexts(*view)[0], "hello <sprite index=1>"); // shown as written
    EXPECT_EQ(ServerCoins(a), before - 5);
    EXPECT_EQ(wallet.CurrentCoins(), before - 5);

    // B's reply arrives live
    const std::string chatId = chat->Hub()->CurrentChatId().value_or("");
    Players::AuthorisedCall(b.token, HttpMethod::Post, "/api/v1/chats/messages/text",
                            Engine::Json::Dump(Engine::Json::Value{{"chatId", chatId}, {"text", "hi A"}}));
    ASSERT_TRUE(app.RunUntil([&] { return ChatTexts(*view).size() == 2; }, 10));
    EXPECT_EQ(ChatTexts(*view)[1], "hi A");

    // a text over the server's limit: refused, its reason shown, the input keeps it, the mirror agrees
    const std::string tooLong(1001, 'x');
    send(tooLong);
    ASSERT_TRUE(app.RunUntil([&] { return ShownPopupText() == ErrorText("MESSAGE_TOO_LONG"); }, 10));
    EXPECT_EQ(view->chatText->Text(), tooLong);
    // Each pass fetches the server's figure again, so the wallet is given time to settle on the
    // true balance after the refusal.
    ASSERT_TRUE(app.RunUntil([&] { return wallet.CurrentCoins() == ServerCoins(a); }, 10));
    CloseInfoPopups();

    // a VIP sends for free
    AppHarness::StandInCall("PATCH", "/__test/users/" + a.id, R"({"vipHours":24})");
    // The server was changed behind the app's back, so the app must reload the subscription.
    // Sending before it shows as active could still be charged.
    Game::Shop::UserPropertiesController::Instance().LoadSubscription();
    ASSERT_TRUE(app.RunUntil([] { return Game::Shop::UserPropertiesController::Instance().IsAnySubscriptionActive(); }, 10));
    const int vipBefore = ServerCoins(a);
    send("free text");
    ASSERT_TRUE(app.RunUntil([&] { return ChatTexts(*view).size() == 3; }, 10));
    EXPECT_EQ(ServerCoins(a), vipBefore);
    EXPECT_EQ(wallet.CurrentCoins(), vipBefore);

    // without VIP and without coins: the popup, nothing sent
    AppHarness::StandInCall("PATCH", "/__test/users/" + a.id, R"({"vipHours":0,"coins":2})");
    Game::Shop::UserPropertiesController::Instance().LoadSubscription();
    // Coins and subscription are loaded separately, so both are refreshed and awaited. With 2
    // coins against a price of 5, and no VIP, the next text cannot be paid for.
    wallet.UpdateWealth();
    ASSERT_TRUE(app.RunUntil([&] {
        return !Game::Shop::UserPropertiesController::Instance().IsAnySubscriptionActive() && wallet.CurrentCoins() == 2;
    }, 10));
    // Taken before the attempt; an equal count afterwards proves that no text request reached the
    // server.
    const int texts = Players::CountRequests("POST", "/api/v1/chats/messages/text", a.id);
    send("too poor");
    // There is no event to wait for when nothing should be sent, so half a second of frames gives
    // a stray request time to show up in the log.
    app.RunUntil([] { return false; }, 0.5);
    EXPECT_EQ(ShownPopupText(), ErrorText("NOT_ENOUGH_COIN"));
    // The refused text stays in the input.
    EXPECT_EQ(view->chatText->Text(), "too poor");
    EXPECT_EQ(Players::CountRequests("POST", "/api/v1/chats/messages/text", a.id), texts);
    CloseInfoPopups();

    // B removes A: A's list drops B within a poll
    Players::AuthorisedCall(b.token, HttpMethod::Delete, "/api/v1/friends/" + a.id, "");
    chat->Close();
    ASSERT_TRUE(app.RunUntil([&] { return Names(Screen().friendsHolder).empty(); }, 8));
    // An error the engine caught and counted would not fail the checks above by itself, so the
    // count is asserted once all steps have run.
    EXPECT_EQ(Engine::UnhandledErrors::Count(), 0) << Engine::UnhandledErrors::Last();
}
