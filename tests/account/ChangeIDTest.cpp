/*
 * Drives the popup that changes the user name by clicking, typing and pasting, while scripted HTTP
 * answers play the server, and checks the requests sent, the coins left and the texts shown. Order
 * matters: a test first changes account or subscription where it needs a special player, then
 * calls OpenMenu, then OpenPopup, then Enter and the submit button. The filter test calls the
 * view's static function directly, and the test without a cached record builds its own controller
 * instead of going through the menu.
 */
#include "AccountWorld.h"
#include "account/ChangeIDController.h"
#include "account/ChangeIDView.h"
#include "engine/ui/InputField.h"
#include "foundation/InfoPopup.h"

namespace {
using namespace AccountTesting;

struct ChangeIDTest : AccountWorld {
    Engine::Ui::InputField& Field() {
        // Looks the field up again on each call, so no reference to a field of a closed popup is
        // kept. The popup must be open, because both pointers are dereferenced without a check.
        return *ui.Get("ChangeIDView/newIdField")->GetComponent<Engine::Ui::InputField>();
    }
    // Opens the popup from the profile panel's button, with an empty field.
    void OpenPopup() {
        ui.Click("profilePanel/info/updateIdBtn");
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(ui.IsShown("ChangeIDView")) << ui.Dump();
        EXPECT_EQ(Field().Text(), "player1"); // the current name
        Field().SetText("");
    }
    // Empties the field first because Paste adds to the text already there. Pasting also sends the
    // name through the field's filter and length limit, which is how seventeen letters come out as
    // twelve in the length test.
    void Enter(const std::string& name) {
        Field().SetText("");
        ui.Paste("ChangeIDView/newIdField", name);
    }
    size_t Patches() { return Sent(HttpMethod::Patch, "/api/v1/users/username").size(); }
};
} // namespace

TEST_F(ChangeIDTest, FirstChangeIsFreeAndKeepsTheCoins) {
    OpenMenu();
    // Without a Reply the rule gives its default answer, which this test relies on being a
    // success.
    engine.Http().When(HttpMethod::Patch, "/api/v1/users/username");
    std::vector<std::string> changed;
    Engine::Scenes::FindFirst<ChangeIDController>()->OnChangeID.Add(
        [&](const std::string& s) { changed.push_back(s); });
    // Taken before the change, so that the last check sees a new load of the account and not one
    // made while the menu started.
    const size_t reloads = Sent(HttpMethod::Get, "/api/v1/auth/me").size();
    OpenPopup();
    EXPECT_EQ(ui.TextOf("ChangeIDView/costText"), "Cost: Free");
    Enter("newname1");
    ui.Click("ChangeIDView/submitBtn");
    ASSERT_TRUE(engine.RunUntil([&] { return !ui.IsShown("ChangeIDView"); }, 3));
    EXPECT_EQ(Sent(HttpMethod::Patch, "/api/v1/users/username").at(0).body.value_or(""),
              R"({"username":"newname1"})");
    // The starting balance is 500 and the first change takes nothing from it.
    EXPECT_EQ(Wallet().CurrentCoins(), 500);
    EXPECT_EQ(changed, std::vector<std::string>{"newname1"});
    // the profile reloads
    EXPECT_TRUE(
        engine.RunUntil([&] { return Sent(HttpMethod::Get, "/api/v1/auth/me").size() > reloads; }, 3));
}

TEST_F(ChangeIDTest, LaterChangeCostsTheSettingsPriceOnceItSucceeds) {
    // A previous name that is not empty makes the change a paid one. It is set before OpenMenu so
    // that the menu starts with this record.
    account["userProfile"]["previousUsername"] = "oldname";
    OpenMenu();
    // The rules are set after OpenMenu, so that the hold below does not catch a request the menu
    // needs to start.
    engine.Http().When(HttpMethod::Patch, "/api/v1/users/username");
    // the reload after the change brings the server's balance; keep it from hiding the local charge
    engine.Http().When(HttpMethod::Get, "/api/v1/auth/me").Hold();
    OpenPopup();
    EXPECT_EQ(ui.TextOf("ChangeIDView/costText"), "Cost: [sprite 0]50");
    Enter("paidname");
    ui.Click("ChangeIDView/submitBtn");
    ASSERT_TRUE(engine.RunUntil([&] { return !ui.IsShown("ChangeIDView"); }, 3));
    // 500 coins less the price of 50 leaves 450, taken locally while the reload is still held.
    EXPECT_EQ(Wallet().CurrentCoins(), 450);
    EXPECT_EQ(Patches(), 1u);
}

TEST_F(ChangeIDTest, NotEnoughCoinsRefusesWithoutARequest) {
    account["userProfile"]["previousUsername"] = "oldname";
    // One coin below the price of 50, the highest balance that must be refused.
    account["coins"] = 49;
    OpenMenu();
    OpenPopup();
    Enter("paidname");
    ui.Click("ChangeIDView/submitBtn");
    // Nothing is expected to change that could be waited for, so a fixed number of frames gives a
    // wrong request the time to show up.
    engine.Step(3);
    EXPECT_EQ(Patches(), 0u);
    EXPECT_TRUE(ui.IsShown("ChangeIDView"));
    // The refusal is told twice, in the popup's own result line and in a separate InfoPopup.
    EXPECT_EQ(ui.TextOf("ChangeIDView/resultText"), "You do not have enough coins.");
    EXPECT_EQ(ui.TextOf("InfoPopup/infoText"), "You do not have enough coins.");
    EXPECT_EQ(Wallet().CurrentCoins(), 49);
}

TEST_F(ChangeIDTest, TakenNameIsShownAndCostsNothing) {
    account["userProfile"]["previousUsername"] = "oldname";
    OpenMenu();
    engine.Http()
        .When(HttpMethod::Patch, "/api/v1/users/username")
        .Reply(409, Refused("usernameAlreadyExists"));
    OpenPopup();
    Enter("takenname");
    ui.Click("ChangeIDView/submitBtn");
    engine.Step(3);
    EXPECT_TRUE(ui.IsShown("ChangeIDView"));
    EXPECT_EQ(ui.TextOf("ChangeIDView/resultText"), "This user name is already taken.");
    // A refused change leaves the balance alone, although the previous name makes this change a
    // paid one.
    EXPECT_EQ(Wallet().CurrentCoins(), 500);

    // any other refusal shows nothing and the popup stays for another try
    engine.Http().When(HttpMethod::Patch, "/api/v1/users/username").Reply(400, Refused("invalidUsername"));
    Field().SetText("");
    ui.Click("ChangeIDView/cancelBtn");
    EXPECT_FALSE(ui.IsShown("ChangeIDView"));
    OpenPopup();
    // The text of the earlier refusal is gone after reopening, so the empty text checked at the
    // end belongs to the second refusal alone.
    EXPECT_EQ(ui.TextOf("ChangeIDView/resultText"), "");
    Enter("othername");
    ui.Click("ChangeIDView/submitBtn");
    engine.Step(3);
    EXPECT_TRUE(ui.IsShown("ChangeIDView"));
    EXPECT_EQ(ui.TextOf("ChangeIDView/resultText"), "");
    EXPECT_EQ(Wallet().CurrentCoins(), 500);
}

TEST_F(ChangeIDTest, FilterKeepsTheAllowedCharactersOnly) {
    // Underscore, emoji, Cyrillic letters, é and the marks in the tenth case are dropped, while
    // Persian letters and digits and the marks in the ninth case stay. Blanks go at both ends
    // only: "  name  " gives "name", but "a b" is unchanged, and a tab between letters stays too.
    struct Case {
        const char *typed, *kept;
    } cases[] = {{"ab_cd", "abcd"},
                 {"hi😀there", "hithere"},
                 {"Жaб", "a"},
                 {"b", "b"},
                 {"ali", "ali"},
                 {"سلام۱۲۳", "سلام۱۲۳"},
                 {"a b", "a b"},
                 {"  name  ", "name"},
                 {"(a).!@#$%^&*+=-,", "(a).!@#$%^&*+=-,"},
                 {"é~`<>/\\'\"[]{}|?;:", ""},
                 {"x\ty", "x\ty"}};
    for (auto& c : cases)
        EXPECT_EQ(ChangeIDView::Filter(c.typed), c.kept) << c.typed;
}

TEST_F(ChangeIDTest, TypingDropsRefusedCharactersAndEndBlanksAtOnce) {
    OpenMenu();
    OpenPopup();
    ui.Type("ChangeIDView/newIdField", "ab_😀 ");
    EXPECT_EQ(Field().Text(), "ab");
    EXPECT_EQ(ui.TextOf("ChangeIDView/characterLimitText"), "2/12");
    // Typing goes on from "ab". The blank in " c" now has a letter after it, so it is no longer at
    // the end and stays.
    ui.Paste("ChangeIDView/newIdField", " c");
    EXPECT_EQ(Field().Text(), "ab c");
}

TEST_F(ChangeIDTest, LengthBoundsWithoutVip) {
    OpenMenu();
    OpenPopup();
    // Without a subscription six to twelve characters are allowed: five is just too short, and six
    // and twelve are the two limits.
    struct Case {
        const char* name;
        bool allowed;
    } cases[] = {{"abcde", false}, {"abcdef", true}, {"abcdefghijkl", true}, {"ab", false}};
    for (auto& c : cases) {
        Enter(c.name);
        // The button is read after a frame has run on the new text.
        engine.Step();
        EXPECT_EQ(ui.IsInteractable("ChangeIDView/submitBtn"), c.allowed) << c.name;
    }
    // a thirteenth character cannot be typed; a longer paste is cut
    Enter("abcdefghijkl");
    ui.Type("ChangeIDView/newIdField", "m");
    EXPECT_EQ(Field().Text(), "abcdefghijkl");
    Enter("abcdefghijklmnopq");
    EXPECT_EQ(Field().Text(), "abcdefghijkl");
    EXPECT_EQ(ui.TextOf("ChangeIDView/characterLimitText"), "12/12");
}

TEST_F(ChangeIDTest, LengthBoundsWithVip) {
    // Set before OpenMenu so that the player is a VIP when the popup opens. The limits become
    // three to fifteen characters.
    subscription = Subscription();
    OpenMenu();
    OpenPopup();
    struct Case {
        const char* name;
        bool allowed;
    } cases[] = {{"ab", false}, {"abc", true}, {"abcdefghijklmno", true}};
    for (auto& c : cases) {
        Enter(c.name);
        engine.Step();
        EXPECT_EQ(ui.IsInteractable("ChangeIDView/submitBtn"), c.allowed) << c.name;
    }
    // Seventeen letters are cut to fifteen here, where a player without a subscription would keep
    // twelve.
    Enter("abcdefghijklmnopq");
    EXPECT_EQ(ui.TextOf("ChangeIDView/characterLimitText"), "15/15");
}

TEST_F(ChangeIDTest, WithoutACachedRecordTheChangeIsPriced) {
    Boot();
    // Boot alone caches no account record, so the controller is made by hand on a new object.
    // AddComponent can be chained, so the way back to the component goes through its object.
    auto& controller = *Engine::SceneObject::Create("ids")
                            .AddComponent<ChangeIDController>()
                            .GameObject()
                            .GetComponent<ChangeIDController>();
    // Set by hand because this controller was not loaded with a scene; Open builds the popup from
    // it.
    controller.viewTemplate = Engine::Templates::Get("ChangeIDView");
    controller.Open("someone");
    engine.Step();
    // With no record to prove that the change is free, the popup names the price and the log tells
    // why.
    EXPECT_EQ(ui.TextOf("ChangeIDView/costText"), "Cost: [sprite 0]50");
    EXPECT_TRUE(engine.LogContains("ChangeIDController:: Open:: no account record is cached"));
}

TEST_F(ChangeIDTest, ABlankTypedBetweenTwoWordsStays) {
    OpenMenu();
    OpenPopup();
    ui.Type("ChangeIDView/newIdField", "ali ");
    EXPECT_EQ(Field().Text(), "ali"); // the blank at the end vanishes at once
    // The blank that vanished after "ali" comes back once a letter follows it, so a name of two
    // words can be typed key by key.
    ui.Type("ChangeIDView/newIdField", "reza");
    EXPECT_EQ(Field().Text(), "ali reza");
    EXPECT_EQ(ui.TextOf("ChangeIDView/characterLimitText"), "8/12");
    // Both typed blanks vanish at the end of the text. The paste brings a blank of its own, and
    // just that one is put before the x.
    ui.Type("ChangeIDView/newIdField", "  ");
    ui.Paste("ChangeIDView/newIdField", " x");
    EXPECT_EQ(Field().Text(), "ali reza x"); // a pasted blank is not doubled
    Field().SetText("");
    // The blank in front and the one at the end go, but the two between the letters both stay,
    // since blanks typed inside a name are not merged.
    ui.Type("ChangeIDView/newIdField", " a  b ");
    EXPECT_EQ(Field().Text(), "a  b");
}
