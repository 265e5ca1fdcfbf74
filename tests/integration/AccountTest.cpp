#include "AppHarness.h"
#include "account/AvatarView.h"
#include "account/ChangeAvatar.h"
#include "account/ChangeAvatarView.h"
#include "account/ChangeIDController.h"
#include "account/PlayerProfileController.h"
#include "account/SelectAvatarView.h"
#include "account/WealthManager.h"
#include "engine/text/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTree.h"
#include "foundation/DataHolder.h"
#include "matches/LastGameResults.h"
#include "shop/UserPropertiesController.h"
#include "engine/json/Json.h"
#include "network/rest/ServiceHandler.h"

#include <gtest/gtest.h>

namespace {
using Json = Engine::Json::Value;

// Filters the server's log by method and exact path. The defaults given to value() let an entry
// without these fields simply not match, and a log without requests gives an empty list.
std::vector<Json> Requests(const std::string& method, const std::string& path) {
    std::vector<Json> out;
    auto log = AppHarness::ServerLog();
    if (!log.contains("requests")) return out;
    for (auto& r : log["requests"])
        if (r.value("method", "") == method && r.value("path", "") == path) out.push_back(r);
    return out;
}

// A signed-in player on the menu, with the profile panel filled.
class AccountFlow : public ::testing::Test {
protected:
    std::unique_ptr<AppHarness> app;
    Json user;

    // The order matters. The server is reset before the user is made, and the reward's time is
    // patched before the application starts, or the menu would open with the daily reward popup.
    // The tokens are set before the first frames run, so that startup leads to the menu; without a
    // saved pair it leads to the login scene, as in the guest test.
    void SignIn(const std::string& body, bool rewardCollected = true) {
        AppHarness::StandInCall("POST", "/__test/reset", "");
        user = AppHarness::StandInCall("POST", "/__test/users", body);
        ASSERT_TRUE(user.contains("token")) << user.dump();
        if (rewardCollected) Patch(R"({"lastCoinAt":")" + NowIso() + R"("})");
        app = std::make_unique<AppHarness>();
        Game::Network::Rest::ServiceHandler::SetAccessToken(user["token"].get<std::string>());
        Game::Network::Rest::ServiceHandler::SetRefreshToken(user["refreshToken"].get<std::string>());
        ASSERT_TRUE(app->RunUntil([] { return AppHarness::Scene() == "Menu"; })) << AppHarness::Scene();
        ASSERT_TRUE(Click("Menu/tabBar/profileTabBtn"));
        // The panel shows "..." until the profile has arrived, so this wait makes sure that the
        // tests read the account's real values.
        ASSERT_TRUE(app->RunUntil([] { return TextOf("profilePanel/info/totalWinsText") != "..."; }))
            << Engine::Ui::UiTree::Dump();
    }
    std::string Id() const { return user["user"]["id"].get<std::string>(); }
    void Patch(const std::string& body) { AppHarness::StandInCall("PATCH", "/__test/users/" + Id(), body); }
    static std::string NowIso() {
        return Engine::Text::DateTime::FromUnixMilliseconds(Engine::RealClock().UtcNowMs()).ToIso();
    }

    static Engine::Ref<Engine::SceneObject> Find(const std::string& path) {
        return Engine::Ui::UiTree::Resolve(path).object;
    }
    // An input field is asked first, for its own text, before any text component below the object.
    // A missing object gives its path as the text, so a failed comparison says what could not be
    // found.
    static std::string TextOf(const std::string& path) {
        auto o = Find(path);
        if (!o) return "(missing " + path + ")";
        if (auto* f = o->GetComponent<Engine::Ui::InputField>()) return f->Text();
        auto* t = o->GetComponentInChildren<Engine::Ui::Text>();
        return t ? t->ShownText() : "";
    }
    static bool IsShown(const std::string& path) {
        auto o = Find(path);
        return o && Engine::Ui::UiTree::IsShown(*o);
    }
    // Runs the application until the action has ended, then asks whether it succeeded. False
    // therefore means either that it timed out or that it was carried out without success.
    bool Do(Engine::Ui::UiAction action) {
        return app->RunUntil([&] { return action.IsDone(); }) && action.Succeeded();
    }
    bool Click(const std::string& path) { return Do(Engine::Ui::UiInput::Click(Find(path))); }
    void Enter(const std::string& field, const std::string& text) {
        // Emptied first, so that text left from an earlier entry can't end up joined to the pasted
        // one.
        Find(field)->GetComponent<Engine::Ui::InputField>()->SetText("");
        ASSERT_TRUE(Do(Engine::Ui::UiInput::Paste(Find(field), text)));
    }
    static int Coins() { return WealthManager::Instance().CurrentCoins(); }
};
} // namespace

TEST_F(AccountFlow, MenuShowsTheAccountsNameLevelAndCoins) {
    SignIn(R"({"username":"menuplayer","coins":1234,"xp":0})");
    EXPECT_EQ(TextOf("accountHeader/coinText"), "1,234");
    EXPECT_EQ(TextOf("profilePanel/info/usernameText"), "menuplayer");
    EXPECT_EQ(TextOf("profilePanel/info/level/levelText"), "1");
    EXPECT_EQ(TextOf("profilePanel/info/totalWinsText"), "0");
    EXPECT_EQ(SaveManager::Get<std::string>("user_id"), Id());
    // Exactly one request each: opening the menu and the profile tab must not load the same data
    // twice.
    EXPECT_EQ(Requests("GET", "/api/v1/auth/me").size(), 1u);
    EXPECT_EQ(Requests("GET", "/api/v1/profile/" + Id()).size(), 1u);
    EXPECT_FALSE(Requests("GET", "/api/v1/user-subscriptions/user/active").empty());
}

TEST_F(AccountFlow, UserNameChangesFreeThenPaidThenRefused) {
    SignIn(R"({"username":"original1","coins":1000})");
    // This second account exists only to hold the name that the third attempt below asks for.
    AppHarness::StandInCall("POST", "/__test/users", R"({"username":"takenname"})");

    // the first change is free
    ASSERT_TRUE(Click("profilePanel/info/updateIdBtn"));
    EXPECT_EQ(TextOf("ChangeIDView/costText"), "Cost: Free");
    Enter("ChangeIDView/newIdField", "freshname1");
    ASSERT_TRUE(Click("ChangeIDView/submitBtn"));
    ASSERT_TRUE(app->RunUntil([&] { return !IsShown("ChangeIDView"); }));
    ASSERT_TRUE(app->RunUntil([&] { return TextOf("profilePanel/info/usernameText") == "freshname1"; }));
    EXPECT_EQ(Coins(), 1000);

    // the second costs the settings' price
    ASSERT_TRUE(Click("profilePanel/info/updateIdBtn"));
    EXPECT_EQ(TextOf("ChangeIDView/costText"), "Cost: [sprite 0]50");
    Enter("ChangeIDView/newIdField", "paidname22");
    ASSERT_TRUE(Click("ChangeIDView/submitBtn"));
    ASSERT_TRUE(app->RunUntil([&] { return !IsShown("ChangeIDView"); }));
    // Read as soon as the view has closed: 1000 - 50 = 950. It is read again once the new name
    // shows in the panel, to see that the balance has not moved since.
    EXPECT_EQ(Coins(), 950);
    ASSERT_TRUE(app->RunUntil([&] { return TextOf("profilePanel/info/usernameText") == "paidname22"; }));
    EXPECT_EQ(Coins(), 950); // the server agrees

    // a taken name
    ASSERT_TRUE(Click("profilePanel/info/updateIdBtn"));
    Enter("ChangeIDView/newIdField", "takenname");
    ASSERT_TRUE(Click("ChangeIDView/submitBtn"));
    ASSERT_TRUE(app->RunUntil(
        [&] { return TextOf("ChangeIDView/resultText") == "This user name is already taken."; }));
    EXPECT_EQ(Coins(), 950);

    // too few coins: nothing is sent
    Patch(R"({"coins":20})");
    WealthManager::Instance().UpdateWealth();
    ASSERT_TRUE(app->RunUntil([&] { return Coins() == 20; }));
    // Counted after the earlier attempts, which did reach the server. An unchanged number
    // afterwards shows that the price was checked before anything was sent.
    const size_t sent = Requests("PATCH", "/api/v1/users/username").size();
    Enter("ChangeIDView/newIdField", "poorname12");
    ASSERT_TRUE(Click("ChangeIDView/submitBtn"));
    ASSERT_TRUE(
        app->RunUntil([&] { return TextOf("ChangeIDView/resultText") == "You do not have enough coins."; }));
    EXPECT_TRUE(IsShown("InfoPopup"));
    EXPECT_EQ(Requests("PATCH", "/api/v1/users/username").size(), sent);
}

TEST_F(AccountFlow, BioEditorDoesNotOpenWithoutVip) {
    SignIn(R"({"username":"plainuser"})");
    ASSERT_TRUE(app->RunUntil([] {
        return Engine::Scenes::Active().Name() == "Menu" &&
               !Requests("GET", "/api/v1/user-subscriptions/user/active").empty();
    }));
    ASSERT_TRUE(Click("profilePanel/info/updateBioBtn"));
    ASSERT_TRUE(app->RunUntil([&] { return IsShown("InfoPopup"); }));
    EXPECT_EQ(TextOf("InfoPopup/infoText"), "This is for VIP players only.");
    EXPECT_FALSE(IsShown("ChangeBioView"));
}

TEST_F(AccountFlow, VipEditsTheBioWhichIsShownAsWritten) {
    SignIn(R"({"username":"vipuser","vipHours":24})");
    ASSERT_TRUE(
        app->RunUntil([] { return Game::Shop::UserPropertiesController::Instance().HasSubscription(); }));
    ASSERT_TRUE(Click("profilePanel/info/updateBioBtn"));
    ASSERT_TRUE(IsShown("ChangeBioView")) << Engine::Ui::UiTree::Dump();
    // The outer spaces are expected to go and the tags to stay: the panel must show the tags as
    // plain characters, not as bold text or an icon.
    Enter("ChangeBioView/bioField", "  <b>bold</b> <sprite index=1>  ");
    ASSERT_TRUE(app->RunUntil([&] {
        return Find("ChangeBioView/submitBtn")->GetComponent<Engine::Ui::Button>()->IsInteractable();
    }));
    ASSERT_TRUE(Click("ChangeBioView/submitBtn"));
    ASSERT_TRUE(app->RunUntil([&] {
        return TextOf("profilePanel/info/bioText") == "<b>bold</b> <sprite index=1>";
    })) << TextOf("profilePanel/info/bioText");
    auto patches = Requests("PATCH", "/api/v1/users/profile");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0].value("status", 0), 200);
}

TEST_F(AccountFlow, AChosenAvatarIsSavedAndShownInTheHeaderAndThePanel) {
    SignIn(R"({"username":"avataruser"})");
    ASSERT_TRUE(Click("profilePanel/info/customizeAvatarBtn"));
    ASSERT_TRUE(Click("SelectAvatarPartView/customizeAvatarBtn"));
    ASSERT_TRUE(app->RunUntil([] {
        // The view may not exist yet, and its cells are filled in later still, so both are tested
        // before the list is used.
        return ChangeAvatar::Instance().View() && !ChangeAvatar::Instance().View()->Instances().empty();
    }));
    auto cells = ChangeAvatar::Instance().View()->Instances();
    ASSERT_EQ(cells.size(), 12u);
    // Index 10 is the eleventh of the twelve cells, which is why avatar_11 is expected in the
    // header and the panel.
    ASSERT_TRUE(Do(Engine::Ui::UiInput::Click(cells[10]->GameObject())));
    ASSERT_TRUE(Click("ChangeAvatarView/submitBtn"));
    auto header = Find("accountHeader/avatarView")->GetComponent<AvatarView>();
    ASSERT_TRUE(app->RunUntil([&] { return header->avatar->Sprite() == "avatar_11"; }));
    auto panel = Find("profilePanel/info/avatarView")->GetComponent<AvatarView>();
    ASSERT_TRUE(app->RunUntil([&] { return panel->avatar->Sprite() == "avatar_11"; }));
    EXPECT_FALSE(IsShown("ChangeAvatarView"));
    auto me = Requests("PATCH", "/api/v1/users/profile");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].value("status", 0), 200);
}

TEST_F(AccountFlow, DailyRewardIsCollectedOnceAndTheMirrorCountsUp) {
    // Passing false leaves out the time of the last reward, so the popup that the other tests
    // avoid is offered here.
    SignIn(R"({"username":"dailyuser","coins":1000})", false);
    ASSERT_TRUE(app->RunUntil([&] { return IsShown("InfoPopup"); }));
    EXPECT_EQ(TextOf("InfoPopup/btn"), "50[sprite 0]\r\nClaim");
    ASSERT_TRUE(Click("InfoPopup/btn"));
    ASSERT_TRUE(app->RunUntil([&] { return Coins() == 1050; }));
    EXPECT_EQ(Requests("POST", "/api/v1/daily-rewards/coin/collect").size(), 1u);
    // An empty change alters nothing but returns the user's record, so it serves to read the
    // balance on the server: 1000 + 50 = 1050.
    auto me = AppHarness::StandInCall("PATCH", "/__test/users/" + Id(), "{}");
    EXPECT_EQ(me["coins"], 1050);
}

TEST_F(AccountFlow, OtherPlayersAreLookedUpByEncodedNameAndTheirNameIsShownAsWritten) {
    SignIn(R"({"username":"looker"})");
    AppHarness::StandInCall("POST", "/__test/users", R"({"username":"sara #1 <b>x</b>","vipHours":5})");
    auto* profile = Engine::Scenes::FindFirst<PlayerProfileController>();
    profile->OpenUserProfile("sara #1 <b>x</b>");
    ASSERT_TRUE(app->RunUntil([&] { return !profile->IsOpening(); })) << Engine::Ui::UiTree::Dump();
    // The tags appear as they were typed. The sprite after the name goes with the vipHours given
    // to this account; a name without them, such as menuplayer above, is shown bare.
    EXPECT_EQ(TextOf("PlayerProfileView/info/usernameText"), "sara #1 <b>x</b>[sprite 1]");
    // The name forms a single path segment, so its special characters must be encoded: a bare #
    // would start a fragment and cut the path short, and the / in the closing tag would split it
    // in two.
    EXPECT_EQ(Requests("GET", "/api/v1/users/username/sara%20%231%20%3Cb%3Ex%3C%2Fb%3E/id").size(), 1u)
        << AppHarness::ServerLog().dump();
    EXPECT_FALSE(IsShown("PlayerProfileView/info/updateIdBtn"));
}

TEST_F(AccountFlow, ReplayOfTheLastMatchEndsOnTheServersBalance) {
    SignIn(R"({"username":"replayer","coins":700})");
    // Must be stored before the menu loads again, since the menu takes it up on opening. The
    // replay starts from the balance before the match, 700 - 40 = 660, and ends on the server's
    // 700.
    DataHolder::Instance().AddLoadedData<LastGameResults>(Engine::Json::ToText(LastGameResults(40, 10)));
    std::vector<int> seen;
    WealthManager::Instance().OnUpdateCoins.Add([&](int v) { seen.push_back(v); });
    Engine::Scenes::LoadAsync("Menu"); // the menu opens again after a match
    ASSERT_TRUE(app->RunUntil([&] { return !seen.empty(); }, 5));
    EXPECT_EQ(seen.front(), 660);
    // The condition is never true, so this simply runs the application for two seconds to let the
    // count finish; the result is of no interest.
    app->RunUntil([] { return false; }, 2.0);
    EXPECT_EQ(Coins(), 700);
}

TEST_F(AccountFlow, AGuestWhoChangesTheAvatarBeforeRegisteringWearsItInTheMenu) {
    // SignIn is not used here, because the account must not exist until the guest registers; the
    // server is reset by hand instead.
    AppHarness::StandInCall("POST", "/__test/reset", "");
    app = std::make_unique<AppHarness>(); // a fresh install: no saved pair
    ASSERT_TRUE(app->RunUntil([] { return AppHarness::Scene() == "Login"; })) << AppHarness::Scene();
    ASSERT_TRUE(app->RunUntil([] { return IsShown("Login/registerGuest/registerPage/avatar"); }));
    // Remembers the avatar the page started with, so that the loop below can pick a different one.
    // Picking the same one would prove nothing about the change.
    const std::string drawn =
        Find("Login/registerGuest/registerPage/avatar")->GetComponent<AvatarView>()->CurrentAvatar->ClientKey;

    ASSERT_TRUE(Click("Login/registerGuest/registerPage/changeAvatarBtn"));
    ASSERT_TRUE(app->RunUntil([] {
        return ChangeAvatar::Instance().View() && !ChangeAvatar::Instance().View()->Instances().empty();
    }));
    AvatarItemRef picked;
    for (auto& cell : ChangeAvatar::Instance().View()->Instances())
        if (cell->Packet->ClientKey != drawn) {
            ASSERT_TRUE(Do(Engine::Ui::UiInput::Click(cell->GameObject())));
            picked = cell->Packet;
            break;
        }
    ASSERT_TRUE(picked);
    ASSERT_TRUE(Click("ChangeAvatarView/submitBtn"));
    ASSERT_TRUE(app->RunUntil([] { return !IsShown("ChangeAvatarView"); }));
    EXPECT_EQ(
        Find("Login/registerGuest/registerPage/avatar/avatar")->GetComponent<Engine::Ui::Image>()->Sprite(),
        picked->Sprite);

    Enter("Login/registerGuest/registerPage/usernameField", "avatarguest");
    ASSERT_TRUE(Do(
        Engine::Ui::UiInput::SetToggle(Find("Login/registerGuest/registerPage/genderToggles/MALE"), true)));
    ASSERT_TRUE(app->RunUntil([] {
        return Find("Login/registerGuest/registerPage/submitBtn")
            ->GetComponent<Engine::Ui::Button>()
            ->IsInteractable();
    }));
    ASSERT_TRUE(Click("Login/registerGuest/registerPage/submitBtn"));
    ASSERT_TRUE(app->RunUntil([] { return AppHarness::Scene() == "Menu"; })) << Engine::Ui::UiTree::Dump();
    auto registered = Requests("POST", "/api/v1/auth/register-guest");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].value("status", 0), 201);
    auto header = Find("accountHeader/avatarView");
    ASSERT_TRUE(header) << Engine::Ui::UiTree::Dump();
    // Returns a text in every case, even when the header or its avatar is gone, so the wait can go
    // on asking and a failure prints what was shown last.
    auto shown = [&] {
        auto* view = header ? header->GetComponent<AvatarView>() : nullptr;
        return view && view->avatar ? view->avatar->Sprite() : std::string("(no avatar view)");
    };
    // This is the point of the test: the avatar picked before the account existed must be the one
    // that the menu shows after registration.
    ASSERT_TRUE(app->RunUntil([&] { return shown() == picked->Sprite; })) << shown();
}
