/*
 * Checks the login scene from the typed entry to the menu: the entry is classified as a phone
 * number or a Gmail address, a code is requested from the matching endpoint, the code is verified,
 * and the tokens received are stored and used for a new socket. The classification tests call
 * static functions and need no running app. The others start the app through LoginFixture, script
 * the server's answer before the click that sends the request, and then run frames until the page
 * changes.
 */
#include "LoginFixture.h"
#include "account/LoginController.h"
#include "engine/core/UnhandledErrors.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

using namespace Engine;
using Game::Network::Rest::ServiceHandler;
using Net::HttpMethod::Post;

namespace {
constexpr const char* PHONE_REQUEST = "/api/v1/auth/otp/phonenumber/request";
constexpr const char* PHONE_VERIFY = "/api/v1/auth/otp/phonenumber/verify";
constexpr const char* EMAIL_REQUEST = "/api/v1/auth/otp/email/request";
constexpr const char* EMAIL_VERIFY = "/api/v1/auth/otp/email/verify";

constexpr const char* ENTRY_PAGE = "Login/loginController/entryPage";
constexpr const char* CODE_PAGE = "Login/loginController/validationPage";
constexpr const char* SUCCESS_PAGE = "Login/loginController/successPage";
constexpr const char* GUEST_PAGE = "Login/registerGuest/registerPage";

// Adds the two usual starting points to the fixture. Both helpers start the app, so a test calls
// one of them, once, before anything else.
struct SignInTest : LoginFixture {
    void OpenEntry() {
        StartAtLogin();
        ui->Click("startLoginBtn");
    }
    // Sends a phone number and lands on the code page.
    void ToCodePage(const std::string& entry = "09123456789") {
        OpenEntry();
        // The answer is scripted before the click, so that it is ready when the request goes out.
        engine.Http().When(Post, PHONE_REQUEST).Reply(200, TRUE_ANSWER);
        ui->Type("entryInputField", entry);
        ui->Click("sendEntryBtn");
        ASSERT_TRUE(engine.RunUntil([&] { return ui->IsShown(CODE_PAGE); }, 2)) << ui->Dump();
    }
};
} // namespace

TEST(CheckLoginType, ClassifiesPhoneNumbersGmailAddressesAndEverythingElse) {
    // A Gmail name needs at least six letters and digits, and dots do not count: "j.o.h.n.d.o" has
    // exactly six. Capitals, a leading dot, two dots in a row and anything after the domain are
    // refused. The blank at the end of one case is refused too, so callers must trim the entry
    // first.
    struct Case {
        const char* entry;
        EntryType type;
    } cases[] = {
        {"09123456789", EntryType::PhoneNumber},
        {"\u06F0\u06F9\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9", EntryType::PhoneNumber},
        {"\u06F09123456789", EntryType::PhoneNumber}, // Persian and ASCII digits mixed
        {"09a23456789", EntryType::PhoneNumber},      // only the first two characters are tested
        {"0912345678", EntryType::Unkown},            // ten digits
        {"091234567890", EntryType::Unkown},          // twelve digits
        {"+989123456789", EntryType::Unkown},
        {"08123456789", EntryType::Unkown},
        {"john.doe1@gmail.com", EntryType::Gmail},
        {"j.o.h.n.d.o@gmail.com", EntryType::Gmail},
        {"johndoe@googlemail.com", EntryType::Gmail},
        {"jdoe56@gmail.com", EntryType::Gmail}, // six letters and digits
        {"jdoe5@gmail.com", EntryType::Unkown}, // five
        {"John.doe@gmail.com", EntryType::Unkown},
        {"john..doe@gmail.com", EntryType::Unkown},
        {".johndoe@gmail.com", EntryType::Unkown},
        {"johndoe@GMAIL.com", EntryType::Unkown},
        {"johndoe@yahoo.com", EntryType::Unkown},
        {"johndoe@gmail.com.ir", EntryType::Unkown},
        {"johndoe@gmail.com ", EntryType::Unkown},
        {"", EntryType::Unkown},
    };
    for (const auto& c : cases) {
        // Starts with a wrong value for the unknown and phone cases, so they fail if the function
        // returns without writing the type.
        EntryType type = EntryType::Gmail;
        const bool known = LoginController::CheckLoginType(c.entry, type);
        EXPECT_EQ(type, c.type) << c.entry;
        // The return value says the same as the type: true for a phone number or Gmail address,
        // false for the rest.
        EXPECT_EQ(known, c.type != EntryType::Unkown) << c.entry;
    }
}

TEST(CheckLoginType, FoldsOnlyPersianDigits) {
    // U+06F0 to U+06F9 are the Persian digits. U+0660 is the Arabic zero from another range and
    // passes through unchanged, as do the letter and the dash.
    EXPECT_EQ(LoginController::ConvertToEnglishNums("\u06F0\u06F9x\u0660-\u06F5"), "09x\u0660-5");
    EXPECT_EQ(LoginController::ConvertToEnglishNums("abc"), "abc");
}

TEST_F(SignInTest, OpensOnTheGuestPageAndSwitchesToTheEntryPage) {
    StartAtLogin();
    EXPECT_TRUE(ui->IsShown(GUEST_PAGE));
    EXPECT_FALSE(ui->IsShown(ENTRY_PAGE));
    EXPECT_FALSE(ui->IsShown(CODE_PAGE));
    EXPECT_FALSE(ui->IsShown(SUCCESS_PAGE));
    ui->Click("startLoginBtn");
    EXPECT_FALSE(ui->IsShown(GUEST_PAGE));
    EXPECT_TRUE(ui->IsShown(ENTRY_PAGE));
    // An empty entry is of no known type, so nothing can be sent yet.
    EXPECT_FALSE(ui->IsInteractable("sendEntryBtn"));
    EXPECT_FALSE(ui->IsInteractable("checkMark"));
}

TEST_F(SignInTest, BlanksAroundTheEntryVanishAndTheTestRunsOnTheTrimmedText) {
    OpenEntry();
    ui->Type("entryInputField", "  09123456789 ");
    EXPECT_EQ(ui->TextOf("entryInputField"), "09123456789");
    EXPECT_TRUE(ui->IsInteractable("sendEntryBtn"));
    EXPECT_TRUE(ui->IsInteractable("checkMark"));
    // Typing adds to the trimmed text, so the eleven digits become twelve and the entry is no
    // longer a phone number.
    ui->Type("entryInputField", "0");
    EXPECT_FALSE(ui->IsInteractable("sendEntryBtn")); // twelve characters
}

TEST_F(SignInTest, APhoneNumberInPersianDigitsIsSentAsTyped) {
    // The same number as 09123456789, digit by digit.
    const std::string persian = "\u06F0\u06F9\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9";
    ToCodePage(persian);
    // The digits are folded only to find the type of the entry; the request carries the original
    // characters.
    EXPECT_EQ(LastBody(PHONE_REQUEST), R"({"phoneNumber":")" + persian + R"("})");
}

TEST_F(SignInTest, AGmailAddressAsksForAnEmailCodeAndVerifiesWithIt) {
    OpenEntry();
    engine.Http().When(Post, EMAIL_REQUEST).Reply(200, TRUE_ANSWER);
    ui->Type("entryInputField", "some.one@gmail.com");
    ui->Click("sendEntryBtn");
    ASSERT_TRUE(engine.RunUntil([&] { return ui->IsShown(CODE_PAGE); }, 2));
    EXPECT_EQ(LastBody(EMAIL_REQUEST), R"({"email":"some.one@gmail.com"})");
    // Set only now, as the verify request is not sent before the code page is filled in.
    engine.Http().When(Post, EMAIL_VERIFY).Reply(200, Pair("mail-token"));
    ui->Type("codeInputField", "123456");
    ui->Click("validateBtn");
    ASSERT_TRUE(engine.RunUntil([&] { return ui->IsShown(SUCCESS_PAGE); }, 2));
    // The code page asks for the code alone, so the address in this body is the one kept from the
    // entry page.
    EXPECT_EQ(LastBody(EMAIL_VERIFY), R"({"email":"some.one@gmail.com","otp":"123456"})");
}

TEST_F(SignInTest, AnEntryTheServerDoesNotKnowSaysThatNoSuchUserExists) {
    struct Case {
        const char* entry;
        const char* path;
        const char* code;
    } cases[] = {{"09123456789", PHONE_REQUEST, "phoneNumberNotExists"},
                 {"nobody.here@gmail.com", EMAIL_REQUEST, "emailNotExists"}};
    // The app is started once; each round returns to an empty entry page by way of the guest page.
    OpenEntry();
    for (const auto& c : cases) {
        engine.Http().When(Post, c.path).Reply(404, Error(c.code));
        ui->Type("entryInputField", c.entry);
        ui->Click("sendEntryBtn");
        // The page must not change on a refusal, so there is no condition to wait for and a fixed
        // number of frames is run.
        engine.Step(3);
        EXPECT_TRUE(ui->IsShown(ENTRY_PAGE)) << c.entry;
        EXPECT_FALSE(ui->IsShown(CODE_PAGE)) << c.entry;
        EXPECT_EQ(ui->TextOf("entryResultText"), "No such user exists.") << c.entry;
        ui->PressBack(); // back to the guest page: the next round starts afresh
        ui->Click("startLoginBtn");
        // The text of this round is cleared, so the next round cannot pass on an old message.
        EXPECT_EQ(ui->TextOf("entryResultText"), "");
    }
}

TEST_F(SignInTest, OtherFailuresOfTheCodeRequestShowNothing) {
    OpenEntry();
    // The server's code is none of those with a text of their own, so the player stays on the
    // entry page with an empty result line.
    engine.Http().When(Post, PHONE_REQUEST).Reply(500, Error("internalError"));
    ui->Type("entryInputField", "09123456789");
    ui->Click("sendEntryBtn");
    engine.Step(3);
    EXPECT_TRUE(ui->IsShown(ENTRY_PAGE));
    EXPECT_EQ(ui->TextOf("entryResultText"), "");
}

TEST_F(SignInTest, TheCodeFieldTakesSixCharactersAndValidateUnlocksAtSix) {
    ToCodePage();
    ui->Type("codeInputField", "12345");
    EXPECT_FALSE(ui->IsInteractable("validateBtn"));
    ui->Type("codeInputField", "6");
    EXPECT_TRUE(ui->IsInteractable("validateBtn"));
    // The field is full at six characters, so the seventh is dropped and the button stays
    // unlocked.
    ui->Type("codeInputField", "7");
    EXPECT_EQ(ui->TextOf("codeInputField"), "123456");
    EXPECT_TRUE(ui->IsInteractable("validateBtn"));
}

TEST_F(SignInTest, AWrongCodeKeepsTheCodePageWithItsTextAndTheTypedCode) {
    ToCodePage();
    // The last case has no text of its own. Coming after two that have one, it also shows that no
    // earlier message is left on the page.
    struct Case {
        const char* code;
        const char* shown;
    } cases[] = {{"otpInvalidOrExpired", "The verification code is not valid."},
                 {"phoneNumberNotExists", "No such user exists."},
                 {"tooManyRequests", ""}};
    for (const auto& c : cases) {
        // Replaces the answer of the round before for the same path.
        engine.Http().When(Post, PHONE_VERIFY).Reply(400, Error(c.code));
        ui->Type("codeInputField", "000000");
        ui->Click("validateBtn");
        engine.Step(3);
        EXPECT_TRUE(ui->IsShown(CODE_PAGE)) << c.code;
        EXPECT_EQ(ui->TextOf("codeResultText"), c.shown) << c.code;
        EXPECT_EQ(ui->TextOf("codeInputField"), "000000") << c.code;
        ui->PressBack(); // the emptied entry page, then the code page again
        // Going back emptied the entry, so it has to be typed again to reach the code page.
        ui->Type("entryInputField", "09123456789");
        ui->Click("sendEntryBtn");
        ASSERT_TRUE(engine.RunUntil([&] { return ui->IsShown(CODE_PAGE); }, 2));
    }
    // Read after the loop, so this is the request of the last round: the number typed again
    // together with the code.
    EXPECT_EQ(LastBody(PHONE_VERIFY), R"({"phoneNumber":"09123456789","otp":"000000"})");
}

TEST_F(SignInTest, BackKeyGoesFromTheCodePageToTheEmptiedEntryPageThenToTheGuestPage) {
    ToCodePage();
    ui->PressBack();
    EXPECT_TRUE(ui->IsShown(ENTRY_PAGE));
    EXPECT_FALSE(ui->IsShown(CODE_PAGE));
    EXPECT_EQ(ui->TextOf("entryInputField"), "");
    // The emptied entry locks the button again, just as when the page first opens.
    EXPECT_FALSE(ui->IsInteractable("sendEntryBtn"));
    ui->PressBack();
    EXPECT_TRUE(ui->IsShown(GUEST_PAGE));
    EXPECT_FALSE(ui->IsShown(ENTRY_PAGE));
}

TEST_F(SignInTest, SuccessStoresThePairReopensTheSocketAndEntersTheMenu) {
    ToCodePage();
    engine.Http().When(Post, PHONE_VERIFY).Reply(200, Pair("signed-in"));
    ui->Type("codeInputField", "654321");
    ui->Click("validateBtn");
    ASSERT_TRUE(engine.RunUntil([&] { return ui->IsShown(SUCCESS_PAGE); }, 2));
    EXPECT_FALSE(ui->IsShown(CODE_PAGE));
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "signed-in");
    // Pair builds the refresh token by putting "r-" before the access token.
    EXPECT_EQ(ServiceHandler::RefreshToken().value_or(""), "r-signed-in");
    // the back key does not leave the success page
    ui->PressBack();
    EXPECT_TRUE(ui->IsShown(SUCCESS_PAGE));
    // Earlier sockets stay in the list, so only a growing count shows that the click opened a new
    // one. Without that check the next line could read the header of an old socket.
    const size_t socketsBefore = engine.Sockets().size();
    ui->Click("enterGameBtn");
    ASSERT_GT(engine.Sockets().size(), socketsBefore);
    // The socket handshake carries the bare token, with no scheme word before it.
    EXPECT_EQ(SocketAuthorization(), "signed-in");
    EXPECT_TRUE(ReachesMenu());
}

TEST_F(SignInTest, WithoutTheNetworkRootNothingIsSentAndThePagesStay) {
    ToCodePage();
    // Errors from before this point are not this test's concern, so the count at the end is
    // compared with this one.
    const int unhandled = UnhandledErrors::Count();
    Destroy(Game::Network::NetworkClient::Instance().GameObject());
    // A frame runs so that the destroyed object is gone before the test goes on without it.
    engine.Step(1);
    ASSERT_FALSE(Game::Network::NetworkClient::HasInstance());
    ui->Type("codeInputField", "123456");
    ui->Click("validateBtn");
    engine.Step(2);
    EXPECT_TRUE(ui->IsShown(CODE_PAGE));
    EXPECT_TRUE(engine.Http().RequestsTo(PHONE_VERIFY).empty());
    ui->PressBack();
    engine.Step(1);
    ui->Type("entryInputField", "09123456789");
    ui->Click("sendEntryBtn");
    engine.Step(2);
    EXPECT_TRUE(ui->IsShown(ENTRY_PAGE));
    // The one request is from ToCodePage, when the network root was still there; the second click
    // added none.
    EXPECT_EQ(engine.Http().RequestsTo(PHONE_REQUEST).size(), 1u);
    // The missing root must be handled quietly, not by an exception that ends up among the
    // unhandled errors.
    EXPECT_EQ(UnhandledErrors::Count(), unhandled) << UnhandledErrors::Last();
}
