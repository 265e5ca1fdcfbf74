/*
 * Checks who may edit the profile bio and what the popup accepts and sends. The subscription and
 * profile data have to be set before the menu opens, since the menu loads them and the edit button
 * acts on what was loaded. An active subscription leads to the popup, anything else to an info
 * message. A successful save closes the popup and reloads the account, while a refused one leaves
 * it open.
 */
#include "AccountWorld.h"
#include "account/ChangeBioController.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"

namespace {
using namespace AccountTesting;

struct ChangeBioTest : AccountWorld {
    // Works only while the popup is open, as the field is looked up by its path.
    Engine::Ui::InputField& Field() {
        return *ui.Get("ChangeBioView/bioField")->GetComponent<Engine::Ui::InputField>();
    }
    std::vector<Engine::Testing::RecordedRequest> Patches() {
        return Sent(HttpMethod::Patch, "/api/v1/users/profile");
    }
    // Expects the menu to be open already. Besides the message it checks that the editor stayed
    // closed and nothing was sent.
    void ExpectVipMessage() {
        ui.Click("profilePanel/info/updateBioBtn");
        engine.Step();
        EXPECT_FALSE(ui.IsShown("ChangeBioView"));
        EXPECT_EQ(ui.TextOf("InfoPopup/infoText"), "This is for VIP players only.") << ui.Dump();
        EXPECT_EQ(ui.Get("InfoPopup/image")->GetComponent<Engine::Ui::Image>()->Sprite(), "vip_banner");
        EXPECT_TRUE(Patches().empty());
    }
};
} // namespace

TEST_F(ChangeBioTest, WithoutVipTheVipMessageOpensInstead) {
    OpenMenu();
    ExpectVipMessage();
}

TEST_F(ChangeBioTest, ASubscriptionNotMarkedActiveGetsTheVipMessageToo) {
    // A subscription exists here but is not active, so its mere presence must not open the editor.
    subscription = Subscription(false);
    OpenMenu();
    ExpectVipMessage();
}

TEST_F(ChangeBioTest, VipEditsTheBioAloneAndTheProfileReloads) {
    subscription = Subscription();
    OpenMenu();
    engine.Http().When(HttpMethod::Patch, "/api/v1/users/profile").Reply(200, Ok(account));
    const size_t reloads = Sent(HttpMethod::Get, "/api/v1/auth/me").size();
    ui.Click("profilePanel/info/updateBioBtn");
    ASSERT_TRUE(ui.IsShown("ChangeBioView")) << ui.Dump();
    // an empty bio: empty field, nothing to submit yet
    EXPECT_EQ(Field().Text(), "");
    // The button is updated during a step, so each change of the text needs one before the button
    // is checked.
    engine.Step();
    EXPECT_FALSE(ui.IsInteractable("ChangeBioView/submitBtn"));
    // Blanks alone count as an empty bio, so there is still nothing to submit.
    ui.Type("ChangeBioView/bioField", "   ");
    engine.Step();
    EXPECT_FALSE(ui.IsInteractable("ChangeBioView/submitBtn"));
    ui.Type("ChangeBioView/bioField", "hello <b>world</b>  ");
    engine.Step();
    ui.Click("ChangeBioView/submitBtn");
    ASSERT_TRUE(engine.RunUntil([&] { return !ui.IsShown("ChangeBioView"); }, 3));
    ASSERT_EQ(Patches().size(), 1u);
    // Surrounding blanks are trimmed, while the markup inside is sent as typed. No other profile
    // field goes along.
    EXPECT_EQ(Patches()[0].body.value_or(""), R"({"bio":"hello <b>world</b>"})");
    EXPECT_TRUE(
        engine.RunUntil([&] { return Sent(HttpMethod::Get, "/api/v1/auth/me").size() > reloads; }, 3));
}

TEST_F(ChangeBioTest, LimitIsOneHundredFiftyCharacters) {
    subscription = Subscription();
    profile["userProfile"]["bio"] = "old bio";
    OpenMenu();
    ui.Click("profilePanel/info/updateBioBtn");
    EXPECT_EQ(Field().Text(), "old bio");
    EXPECT_EQ(ui.TextOf("ChangeBioView/characterLimitText"), "7/150");
    Field().SetText("");
    // The paste has 149 + 2 = 151 characters, so the last one is cut. The limit counts characters,
    // not bytes: the letter that stays takes two bytes in UTF-8, which would make 151 bytes.
    ui.Paste("ChangeBioView/bioField", std::string(149, 'x') + "یz");
    EXPECT_EQ(ui.TextOf("ChangeBioView/characterLimitText"), "150/150");
    engine.Step();
    EXPECT_TRUE(ui.IsInteractable("ChangeBioView/submitBtn"));
    // At the limit a further character is ignored and the counter does not move.
    ui.Type("ChangeBioView/bioField", "!");
    EXPECT_EQ(ui.TextOf("ChangeBioView/characterLimitText"), "150/150");
}

TEST_F(ChangeBioTest, AFailedUpdateKeepsThePopupOpen) {
    subscription = Subscription();
    OpenMenu();
    engine.Http().When(HttpMethod::Patch, "/api/v1/users/profile").Reply(403, Refused("vipRequired"));
    ui.Click("profilePanel/info/updateBioBtn");
    ui.Type("ChangeBioView/bioField", "mine");
    engine.Step();
    ui.Click("ChangeBioView/submitBtn");
    engine.Step(3);
    EXPECT_TRUE(ui.IsShown("ChangeBioView"));
    // The refusal leaves the popup's own result line empty, and the popup stays open for another
    // try.
    EXPECT_EQ(ui.TextOf("ChangeBioView/resultText"), "");
    // and the back key closes it
    ui.PressBack();
    engine.Step();
    EXPECT_FALSE(ui.IsShown("ChangeBioView"));
}
