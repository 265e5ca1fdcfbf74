#include "AppHarness.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTree.h"
#include "engine/json/Json.h"
#include "network/socket/SocketHandler.h"

#include <gtest/gtest.h>

namespace {
using Engine::Ui::UiInput;
using Engine::Ui::UiTree;

// The requests of the server's log to this path, in order.
std::vector<Engine::Json::Value> Requests(const std::string& method, const std::string& path, int since = 0) {
    std::vector<Engine::Json::Value> out;
    auto log = AppHarness::ServerLog(since);
    if (!log.contains("requests")) return out;
    for (auto& r : log["requests"])
        if (r.value("method", "") == method && r.value("path", "") == path) out.push_back(r);
    return out;
}

// The highest sequence number over requests and events together, or 0 for an empty log. With
// requests up to 5 and events up to 7 it gives 7, and passing that to Requests leaves out what was
// logged before.
int LastSeq() {
    auto log = AppHarness::ServerLog();
    int seq = 0;
    for (const char* kind : {"requests", "events"})
        if (log.contains(kind))
            for (auto& r : log[kind])
                seq = std::max(seq, r.value("seq", 0));
    return seq;
}

// What a person does on the screen, one action at a time, each waited for.
struct Screen {
    // Only a reference, so a Screen must not outlive the harness it drives.
    AppHarness& app;

    bool IsShown(const std::string& target) const {
        auto r = UiTree::Resolve(target);
        return r && UiTree::IsShown(*r.object);
    }
    // Stricter than IsShown: the target needs a Selectable that accepts clicks at this moment. It
    // is false, not an error, while the target doesn't exist.
    bool IsClickable(const std::string& target) const {
        auto r = UiTree::Resolve(target);
        if (!r) return false;
        auto* widget = r.object->GetComponent<Engine::Ui::Selectable>();
        return widget && widget->IsClickable();
    }
    bool WaitShown(const std::string& target) {
        return app.RunUntil([&] { return IsShown(target); });
    }
    // Waits for one action and fails with the UI dump if it never ends or ends badly. ASSERT needs
    // a function returning void and leaves only this one, so the calling test goes on after a
    // failed step.
    void Run(Engine::Ui::UiAction action, const std::string& what) {
        ASSERT_TRUE(app.RunUntil([&] { return action.IsDone(); }, 5)) << what;
        ASSERT_TRUE(action.Succeeded()) << what << ": " << action.Error() << "\n" << UiTree::Dump();
    }
    void Click(const std::string& target) {
        // A button can be on screen before it accepts clicks, so this waits for clickable and not
        // just for shown. The target is then resolved again, as the wait may have outlasted an
        // earlier object.
        ASSERT_TRUE(app.RunUntil([&] { return IsClickable(target); })) << target << "\n" << UiTree::Dump();
        Run(UiInput::Click(UiTree::Resolve(target).object), "click " + target);
    }
    void Type(const std::string& field, const std::string& text) {
        ASSERT_TRUE(WaitShown(field)) << field;
        Run(UiInput::Type(UiTree::Resolve(field).object, text), "type into " + field);
    }
    // Sets the toggle on instead of flipping it, so one that is already on stays on.
    void Toggle(const std::string& toggle) {
        ASSERT_TRUE(WaitShown(toggle)) << toggle;
        Run(UiInput::SetToggle(UiTree::Resolve(toggle).object, true), "toggle " + toggle);
    }
};

// The handler may not exist yet right after signing in, so its absence counts as not connected and
// the wait goes on.
bool SocketConnected(AppHarness& app) {
    auto& network = Game::Network::NetworkClient::Instance();
    return app.RunUntil([&] { return network.SocketHandler() && network.SocketHandler()->IsConnected(); });
}
} // namespace

TEST(Login, AFreshInstallRegistersAsAGuestAndTheNextStartGoesStraightToTheMenu) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    std::string dataDir;
    {
        AppHarness app;
        // Copied out because the second start needs the same directory after this harness is gone.
        dataDir = app.DataDir();
        Screen screen{app};
        ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Login"; })) << AppHarness::Scene();
        // the avatar is chosen once both lists came
        ASSERT_TRUE(screen.WaitShown("Login/registerGuest/registerPage/avatar"));
        // The spaces around the name are deliberate input: the registration below must carry
        // "newguest1" without them.
        screen.Type("usernameField", "  newguest1 ");
        screen.Toggle("FEMALE");
        screen.Click("submitBtn");
        ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Menu"; })) << UiTree::Dump();

        // One request for each of the two lists, avatars and covers.
        EXPECT_EQ(Requests("GET", "/api/v1/assets/user").size(), 2u);
        auto registered = Requests("POST", "/api/v1/auth/register-guest");
        ASSERT_EQ(registered.size(), 1u);
        EXPECT_EQ(registered[0].value("status", 0), 201);
        // The log may hold the body as JSON text or as a value already parsed, and both are
        // brought to one form. Text that doesn't parse gives an empty optional, which the
        // assertion catches.
        const auto& logged = registered[0]["body"];
        auto body = logged.is_string() ? Engine::Json::TryParse(logged.get<std::string>())
                                       : std::optional<Engine::Json::Value>(logged);
        ASSERT_TRUE(body) << registered[0].dump();
        EXPECT_EQ((*body)["username"], "newguest1");
        EXPECT_EQ((*body)["gender"], "F");
        // The test picks no picture, so both ids must come from the app's own choice out of the
        // loaded lists.
        EXPECT_FALSE((*body)["avatarId"].get<std::string>().empty());
        EXPECT_FALSE((*body)["avatarCoverId"].get<std::string>().empty());
        EXPECT_TRUE(SocketConnected(app));
    }
    // Taken after the first app has closed and before the second starts, so the checks below see
    // only the second start's requests.
    const int since = LastSeq();
    // The same data directory makes this a restart of the same install. The saved session has to
    // be found there, or the app would ask for a login again.
    AppHarness again(dataDir);
    std::vector<std::string> scenes;
    // Records each scene as it becomes active, since looking only at the final scene would miss a
    // short visit to Login.
    Engine::Scenes::ActiveChanged().Add(
        [&](const std::string&, const std::string& next) { scenes.push_back(next); });
    ASSERT_TRUE(again.RunUntil([] { return AppHarness::Scene() == "Menu"; })) << AppHarness::Scene();
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "Login"), 0);
    EXPECT_TRUE(Requests("POST", "/api/v1/auth/register-guest", since).empty());
    auto refresh = Requests("POST", "/api/v1/auth/refresh", since);
    // The restart must renew the saved session exactly once instead of registering another guest.
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh[0].value("status", 0), 200);
}

TEST(Login, SignsInWithAOneTimeCodeToAPhoneNumberOrAGmailAddress) {
    // One way of signing in. In the phone case the typed text is the number in Persian digits,
    // where U+06F0 stands for 0 and U+06F9 for 9, while the code must have gone to the same number
    // in ASCII digits, 09121112233.
    struct Case {
        const char* what;
        std::string account; // the /__test/users body
        std::string typed;   // what the player types
        std::string address; // where the code went
        const char* request;
    } cases[] = {
        {"phone in Persian digits", R"({"username":"phoneuser1","phoneNumber":"09121112233"})",
         "\u06F0\u06F9\u06F1\u06F2\u06F1\u06F1\u06F1\u06F2\u06F2\u06F3\u06F3", "09121112233",
         "/api/v1/auth/otp/phonenumber/verify"},
        {"gmail", R"({"username":"mailuser1","email":"mail.user1@gmail.com"})", "mail.user1@gmail.com",
         "mail.user1@gmail.com", "/api/v1/auth/otp/email/verify"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an empty server and a new app, so neither the accounts nor the request
        // counts of the one before carry over.
        AppHarness::StandInCall("POST", "/__test/reset", "");
        // The account must exist beforehand, as the code is expected to be issued for the purpose
        // "login".
        auto user = AppHarness::StandInCall("POST", "/__test/users", c.account);
        ASSERT_TRUE(user.contains("user")) << user.dump();
        const std::string userId = user["user"]["id"].get<std::string>();

        AppHarness app;
        Screen screen{app};
        ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Login"; })) << AppHarness::Scene();
        screen.Click("startLoginBtn");
        screen.Type("entryInputField", c.typed);
        screen.Click("sendEntryBtn");
        ASSERT_TRUE(screen.WaitShown("Login/loginController/validationPage")) << UiTree::Dump();

        // The page shown above means the code has been asked for. It is looked up by the address
        // in its plain form, so this also proves that the app or the server converted what was
        // typed.
        auto otp = AppHarness::StandInCall("GET", "/__test/otp?to=" + c.address, "");
        ASSERT_TRUE(otp.contains("code")) << otp.dump();
        EXPECT_EQ(otp.value("purpose", ""), "login");
        screen.Type("codeInputField", otp["code"].get<std::string>());
        screen.Click("validateBtn");
        ASSERT_TRUE(screen.WaitShown("Login/loginController/successPage")) << UiTree::Dump();
        auto verified = Requests("POST", c.request);
        // One request to this case's own path shows that the app told a phone number from a mail
        // address.
        ASSERT_EQ(verified.size(), 1u);
        EXPECT_EQ(verified[0].value("status", 0), 200);

        screen.Click("enterGameBtn");
        ASSERT_TRUE(app.RunUntil([] { return AppHarness::Scene() == "Menu"; })) << UiTree::Dump();
        EXPECT_TRUE(SocketConnected(app));
        // the socket of the signed-in account subscribes it to its chats
        ASSERT_TRUE(app.RunUntil([&] {
            // The subscription may be logged some time after the connection, so the log is polled.
            // Matching the user id makes sure that it is this account's.
            for (auto& r : Requests("POST", "/api/v1/chats/subscribe"))
                if (r.value("userId", "") == userId) return true;
            return false;
        }));
    }
}
