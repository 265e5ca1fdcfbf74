/*
 * Checks the options popup in which a signed-in player moves to another account or adds an e-mail
 * address to the current one. Each test starts in the menu and opens the options, the account
 * view, a chooser and then the code popup, which goes from the entry page to the code page and the
 * success page. Signing in replaces the stored tokens, opens a new socket and reloads the menu;
 * adding an address has a privacy page in between and keeps the tokens. Server answers are
 * scripted before the click that needs them.
 */
#include "LoginFixture.h"
#include "account/OptionsAccountController.h"
#include "account/OptionsAccountOTPController.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/LoggerManager.h"
#include "foundation/OptionsMainController.h"

using namespace Engine;
using Game::Network::Rest::ServiceHandler;
using Net::HttpMethod::Post;

namespace {
constexpr const char* PHONE_REQUEST = "/api/v1/auth/otp/phonenumber/request";
constexpr const char* PHONE_VERIFY = "/api/v1/auth/otp/phonenumber/verify";
constexpr const char* EMAIL_REQUEST = "/api/v1/auth/otp/email/request";
constexpr const char* ATTACH_EMAIL_REQUEST = "/api/v1/users/otp/update-email/request";
constexpr const char* ATTACH_EMAIL_VERIFY = "/api/v1/users/otp/update-email/verify";
// A std::string and not a char pointer, so that the expected bodies can be put together with +.
const std::string PERSIAN_PHONE = "\u06F0\u06F9\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9";

struct AccountOptionsTest : MenuFixture {
    // Options, account, then the chooser and its choice: the code popup opens.
    void OpenCodePopup(const char* chooser, const char* choice) {
        // The menu must be up first, because the options controller is looked up in its scene.
        StartInMenu();
        Scenes::FindFirst<OptionsMainController>()->OpenOptions();
        engine.Step();
        ui->Click("accountBtn");
        ui->Click(chooser);
        ui->Click(choice);
    }
    // Typing adds to the field, so the old entry is removed first. The field is found by its bare
    // name, so this helper is for tests with a single code popup open.
    void SetEntry(const std::string& text) {
        ui->Get("entryInputField")->GetComponent<Ui::InputField>()->SetText("");
        ui->Type("entryInputField", text);
    }
    // Sends a code to the phone number and waits for the code page.
    void ToCodePage(const std::string& entry = "09123456789") {
        OpenCodePopup("loginBtn", "loginWithPhoneNumber");
        engine.Http().When(Post, PHONE_REQUEST).Reply(200, TRUE_ANSWER);
        SetEntry(entry);
        ui->Click("entrySubmit");
        ASSERT_TRUE(engine.RunUntil([&] { return ui->IsShown("otpPage"); }, 2)) << ui->Dump();
        engine.Step(); // the frame after the answer shows the wait
    }
    // Counts the open popups with this name among the root objects. One that is already being
    // destroyed can still be in the list, so it is left out.
    int Popups(const char* name) {
        int n = 0;
        Scenes::ForEachRoot([&](SceneObject& root) {
            if (root.Name() == name && !root.IsDestroying()) ++n;
        });
        return n;
    }
};
} // namespace

TEST_F(AccountOptionsTest, TheEntrySubmitUnlocksOnlyForAnEntryOfThePopupsKind) {
    struct Case {
        const char* entry;
        bool unlocked;
    };
    // The first case is a valid Gmail address, refused only because this popup was opened for
    // phone numbers. The last has ten digits, one too few.
    const Case phone[] = {{"someone.here@gmail.com", false},
                          {"09123456789", true},
                          {"\u06F0\u06F9\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9", true},
                          {"0912345678", false}};
    OpenCodePopup("loginBtn", "loginWithPhoneNumber");
    EXPECT_FALSE(ui->IsInteractable("entrySubmit"));
    EXPECT_EQ(ui->TextOf("entryTitle"), "Enter your mobile number");
    EXPECT_EQ(ui->TextOf("OptionsAccountOTPView/titleText"), "Sign in to another account");
    EXPECT_TRUE(ui->IsShown("loginIcon"));
    EXPECT_FALSE(ui->IsShown("registerIcon"));
    for (const auto& c : phone) {
        SetEntry(c.entry);
        EXPECT_EQ(ui->IsInteractable("entrySubmit"), c.unlocked) << c.entry;
    }
    const Case mail[] = {
        {"09123456789", false}, {"some.one@gmail.com", true}, {"someone.here@yahoo.com", false}};
    // Called on the controller because the first popup is still open. There are now two popups of
    // the same name, so a lookup by name alone could find the older one.
    Scenes::FindFirst<OptionsAccountController>()->OpenLoginWithEmail();
    engine.Step();
    ASSERT_EQ(Popups("OptionsAccountOTPView"), 2);
    // the newer popup is the one on top; its fields are found below its own root
    auto fieldOf = [](const char* name) {
        // The roots are walked to the end and a later match replaces an earlier one, so the popup
        // opened last wins. The count of two asserted above makes sure that a match exists before
        // it is used.
        SceneObject* last = nullptr;
        Scenes::ForEachRoot([&](SceneObject& root) {
            if (root.Name() == "OptionsAccountOTPView") last = &root;
        });
        return Ref<SceneObject>(last->FindChild("entryPage")->FindChild(name));
    };
    EXPECT_EQ(fieldOf("entryTitle")->GetComponent<Ui::Text>()->ShownText(), "Enter your Gmail address");
    for (const auto& c : mail) {
        auto* field = fieldOf("entryInputField")->GetComponent<Ui::InputField>();
        // The text is set on the component itself, as typing by name could reach the field of the
        // older popup. The button has to follow at once, with no frame in between.
        field->SetText(c.entry);
        EXPECT_EQ(fieldOf("entrySubmit")->GetComponent<Ui::Button>()->IsInteractable(), c.unlocked)
            << c.entry;
    }
}

TEST_F(AccountOptionsTest, APhoneNumberInPersianDigitsIsSentAsTypedAndTheResendLockCountsDown) {
    ToCodePage(PERSIAN_PHONE);
    // The Persian digits pass the check of the entry but are not converted for the request.
    EXPECT_EQ(LastBody(PHONE_REQUEST), R"({"phoneNumber":")" + PERSIAN_PHONE + R"("})");
    EXPECT_FALSE(ui->IsShown("entryPage"));
    EXPECT_FALSE(ui->IsInteractable("resendBtn"));
    // The times fit a lock of twenty seconds. A few frames have passed, so a little less than
    // twenty is left and 19 is shown; 5 and 14 seconds later less than one second is left, shown
    // as 0; one more second opens the lock.
    EXPECT_EQ(ui->TextOf("resendTimer"), "19s"); // whole seconds left, cut down
    engine.Advance(5);
    EXPECT_EQ(ui->TextOf("resendTimer"), "14s");
    engine.Advance(14);
    EXPECT_EQ(ui->TextOf("resendTimer"), "0s"); // the last second
    EXPECT_FALSE(ui->IsInteractable("resendBtn"));
    engine.Advance(1);
    EXPECT_FALSE(ui->IsShown("resendTimer"));
    EXPECT_TRUE(ui->IsInteractable("resendBtn"));
    // Once open, the lock stays open until a code is asked for again.
    engine.Advance(30);
    EXPECT_TRUE(ui->IsInteractable("resendBtn"));
    // a resend asks again for the same entry, without the entry page, and locks again
    ui->Type("otpInputField", "12");
    ui->Click("resendBtn");
    engine.Step(2);
    // The first request came from the entry page, the second from the resend button.
    ASSERT_EQ(engine.Http().RequestsTo(PHONE_REQUEST).size(), 2u);
    EXPECT_EQ(LastBody(PHONE_REQUEST), R"({"phoneNumber":")" + PERSIAN_PHONE + R"("})");
    EXPECT_TRUE(ui->IsShown("otpPage"));
    // A resend leaves the digits already typed in the field.
    EXPECT_EQ(ui->TextOf("otpInputField"), "12");
    EXPECT_FALSE(ui->IsInteractable("resendBtn"));
}

TEST_F(AccountOptionsTest, TheCodeSubmitUnlocksAtExactlySixCharacters) {
    ToCodePage();
    // Seven characters lock the button again, so the test is for exactly six and not for at least
    // six. The Persian case has six characters but twelve bytes in UTF-8, so the length must be
    // counted in characters.
    struct Case {
        const char* code;
        bool unlocked;
    } cases[] = {{"12345", false},
                 {"123456", true},
                 {"1234567", false},
                 {"\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6", true}};
    for (const auto& c : cases) {
        ui->Get("otpInputField")->GetComponent<Ui::InputField>()->SetText(c.code);
        engine.Step();
        EXPECT_EQ(ui->IsInteractable("otpSubmit"), c.unlocked) << c.code;
    }
}

TEST_F(AccountOptionsTest, AWrongCodeShowsTheWrongOrExpiredTextAndEmptiesTheFieldWithoutTouchingTheLock) {
    ToCodePage();
    // Moves the countdown away from its start. A lock started again by the refusal would show 19s,
    // while the running one is three seconds lower.
    engine.Advance(3);
    const std::string before = ui->TextOf("resendTimer");
    engine.Http().When(Post, PHONE_VERIFY).Reply(400, Error("otpInvalidOrExpired"));
    ui->Type("otpInputField", "111111");
    ui->Click("otpSubmit");
    // One frame is enough for the answer and too short to change the whole second that is compared
    // below.
    engine.Step();
    EXPECT_EQ(ui->TextOf("otpErrorText"), "The code is wrong or has expired.");
    EXPECT_EQ(ui->TextOf("otpInputField"), "");
    EXPECT_TRUE(ui->IsShown("otpPage"));
    EXPECT_FALSE(ui->IsInteractable("resendBtn"));
    EXPECT_EQ(ui->TextOf("resendTimer"), before);
    // The field is emptied only after its code went into the request.
    EXPECT_EQ(LastBody(PHONE_VERIFY), R"({"phoneNumber":"09123456789","otp":"111111"})");
}

TEST_F(AccountOptionsTest, AnEntryNoAccountHoldsShowsItsText) {
    struct Case {
        const char* choice;
        const char* path;
        const char* entry;
        const char* code;
        const char* shown;
    } cases[] = {
        {"loginWithPhoneNumber", PHONE_REQUEST, "09123456789", "phoneNumberNotExists",
         "No user has this phone number."},
        {"loginWithEmail", EMAIL_REQUEST, "some.one@gmail.com", "emailNotExists",
         "No user has this e-mail address."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // The first round starts the app. In the second the menu is already running, so only the
        // code popup is closed and the other choice is clicked in the chooser still open below it.
        if (Scene() != "Menu")
            OpenCodePopup("loginBtn", c.choice);
        else {
            ui->Click("OptionsAccountOTPView/closeBtn");
            ui->Click(c.choice);
        }
        engine.Http().When(Post, c.path).Reply(404, Error(c.code));
        SetEntry(c.entry);
        ui->Click("entrySubmit");
        engine.Step(2);
        EXPECT_TRUE(ui->IsShown("entryPage"));
        EXPECT_EQ(ui->TextOf("entryErrorText"), c.shown);
        // The entry stays in the field, so the player can correct it instead of typing it again.
        EXPECT_EQ(ui->TextOf("entryInputField"), c.entry);
    }
}

TEST_F(AccountOptionsTest, SignInSuccessLocksThePopupAndItsButtonReopensTheSocketAndReloadsTheMenu) {
    ToCodePage();
    engine.Http().When(Post, PHONE_VERIFY).Reply(200, Pair("other-account"));
    ui->Type("otpInputField", "222222");
    ui->Click("otpSubmit");
    engine.Step();
    EXPECT_TRUE(ui->IsShown("successPage"));
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "other-account");
    // The new tokens are already stored while the menu still belongs to the old account, so the
    // popup cannot be closed and the player has to go on to the reload.
    EXPECT_FALSE(ui->IsInteractable("OptionsAccountOTPView/closeBtn"));
    // The reloaded scene is called "Menu" as well, so its name cannot show that the reload took
    // place. The reference turns empty when the old controller is destroyed, and that can be
    // waited for.
    Ref<OptionsMainController> oldMenu(Scenes::FindFirst<OptionsMainController>());
    const size_t sockets = engine.Sockets().size();
    ui->Click("reloadBtn");
    // Checked right after the click, without a frame in between: the socket is opened before the
    // menu starts to reload.
    ASSERT_EQ(engine.Sockets().size(), sockets + 1);
    EXPECT_EQ(SocketAuthorization(), "other-account");
    ASSERT_TRUE(engine.RunUntil([&] { return !oldMenu && Scene() == "Menu"; }, 5));
    // The count is the same after the reload, so the new menu uses this socket and opens no second
    // one.
    EXPECT_EQ(engine.Sockets().size(), sockets + 1);
}

TEST_F(AccountOptionsTest, TheBackKeyOnTheSignInSuccessPageGoesOnLikeItsButton) {
    ToCodePage();
    engine.Http().When(Post, PHONE_VERIFY).Reply(200, Pair("other-account"));
    ui->Type("otpInputField", "222222");
    ui->Click("otpSubmit");
    engine.Step();
    Ref<OptionsMainController> oldMenu(Scenes::FindFirst<OptionsMainController>());
    const size_t sockets = engine.Sockets().size();
    // The close button is locked on this page, yet the back key works and takes the same way as
    // reloadBtn: one new socket with the new token, then a fresh menu.
    ui->PressBack();
    ASSERT_TRUE(engine.RunUntil([&] { return !oldMenu && Scene() == "Menu"; }, 5));
    ASSERT_EQ(engine.Sockets().size(), sockets + 1);
    EXPECT_EQ(SocketAuthorization(), "other-account");
}

TEST_F(AccountOptionsTest, AttachingAnAddressGoesThroughThePrivacyPolicyAndClosesOnlyTheCodePopup) {
    OpenCodePopup("registerBtn", "registerWithEmail");
    EXPECT_EQ(ui->TextOf("OptionsAccountOTPView/titleText"), "Add a phone number or e-mail");
    EXPECT_TRUE(ui->IsShown("registerIcon"));
    SetEntry("taken.one@gmail.com");
    ui->Click("entrySubmit");
    // the privacy page over the entry page, agreement off
    EXPECT_TRUE(ui->IsShown("policyPage"));
    EXPECT_TRUE(ui->IsShown("entryPage"));
    EXPECT_NE(ui->TextOf("privacyText").find("Privacy policy"), std::string::npos);
    EXPECT_FALSE(ui->IsInteractable("okButton"));
    ui->SetToggle("agreementToggle", true);
    EXPECT_TRUE(ui->IsInteractable("okButton"));
    // an address another account holds: back on the entry page, entry kept
    engine.Http().When(Post, ATTACH_EMAIL_REQUEST).Reply(409, Error("emailAlreadyExists"));
    ui->Click("okButton");
    engine.Step(2);
    EXPECT_EQ(LastBody(ATTACH_EMAIL_REQUEST), R"({"email":"taken.one@gmail.com"})");
    // The address is added to the signed-in account, so the request carries its access token. Here
    // the header has the word Bearer before the token, which the socket handshake does not.
    EXPECT_EQ(engine.Http().RequestsTo(ATTACH_EMAIL_REQUEST).back().Header("Authorization").value_or(""),
              "Bearer menu-token");
    EXPECT_FALSE(ui->IsShown("policyPage"));
    EXPECT_EQ(ui->TextOf("entryErrorText"), "This e-mail address is already registered.");
    EXPECT_EQ(ui->TextOf("entryInputField"), "taken.one@gmail.com");
    // the agreement is off again each time the page opens; its cancel button only hides it
    ui->Click("entrySubmit");
    // The toggle was switched on for the attempt before, so this shows that opening the page sets
    // it back.
    EXPECT_FALSE(ui->Get("agreementToggle")->GetComponent<Ui::Toggle>()->IsOn());
    ui->Click("closeButton");
    EXPECT_FALSE(ui->IsShown("policyPage"));
    EXPECT_TRUE(ui->IsShown("entryPage"));
    // a free address: code page, then success
    SetEntry("free.one@gmail.com");
    ui->Click("entrySubmit");
    ui->SetToggle("agreementToggle", true);
    // Takes the place of the 409 answer given to the same path before.
    engine.Http().When(Post, ATTACH_EMAIL_REQUEST).Reply(200, TRUE_ANSWER);
    ui->Click("okButton");
    engine.Step(2);
    EXPECT_TRUE(ui->IsShown("otpPage"));
    EXPECT_FALSE(ui->IsShown("policyPage"));
    engine.Http().When(Post, ATTACH_EMAIL_VERIFY).Reply(200, TRUE_ANSWER);
    // The request line looked for below is network information, so this logging is switched on
    // before the code is sent. It also gives the check for the missing code a log line to be
    // tested against.
    Logger::LoggerManager::Instance().logNetworkInfo = true;
    ui->Type("otpInputField", "333333");
    ui->Click("otpSubmit");
    engine.Step(2);
    EXPECT_EQ(LastBody(ATTACH_EMAIL_VERIFY), R"({"email":"free.one@gmail.com","otp":"333333"})");
    // the code never reaches the log
    EXPECT_TRUE(engine.LogContains(
        R"(UserProfileRepository:: UpdateEmailVerify:: Update email verify request sent! Data: {"email":"free.one@gmail.com","otp":"***"})"));
    EXPECT_FALSE(engine.LogContains("333333"));
    EXPECT_TRUE(ui->IsShown("successPage"));
    EXPECT_FALSE(ui->IsInteractable("OptionsAccountOTPView/closeBtn"));
    // The verify answer is a plain true without tokens, so the session goes on with the token it
    // had.
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "menu-token");
    ui->Click("reloadBtn");
    engine.Step();
    // Unlike after a sign-in, the menu is not reloaded: the code popup goes away and the three
    // views below it stay open.
    EXPECT_EQ(Popups("OptionsAccountOTPView"), 0);
    EXPECT_EQ(Popups("OptionsAccountRegisterView"), 1);
    EXPECT_EQ(Popups("OptionsAccountView"), 1);
    EXPECT_EQ(Popups("OptionsMainView"), 1);
}

TEST_F(AccountOptionsTest, AnAnswerForAClosedCodePopupChangesNothing) {
    OpenCodePopup("loginBtn", "loginWithPhoneNumber");
    // Keeps the request waiting, so that the popup can be closed before the answer comes.
    engine.Http().When(Post, PHONE_REQUEST).Hold();
    SetEntry("09123456789");
    ui->Click("entrySubmit");
    ui->Click("OptionsAccountOTPView/closeBtn");
    engine.Step();
    ASSERT_EQ(Popups("OptionsAccountOTPView"), 0);
    // The success answer arrives when its popup no longer exists. It must not open a code page or
    // touch the destroyed view.
    engine.Http().ReleaseHeld(200, TRUE_ANSWER);
    engine.Step(3);
    // The controller outlives its popup. Its entry is empty after the close, and the late answer
    // does not bring it back.
    EXPECT_EQ(Scenes::FindFirst<OptionsAccountOTPController>()->CurrentEntry(), "");
    EXPECT_EQ(engine.UnhandledCount(), 0);
    // a new popup starts on its entry page
    ui->Click("loginWithPhoneNumber");
    EXPECT_TRUE(ui->IsShown("entryPage"));
    EXPECT_FALSE(ui->IsShown("otpPage"));
}
