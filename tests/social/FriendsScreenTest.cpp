/*
 * Runs the friends screen against scripted HTTP answers and checks the rows, panels, popups and
 * requests that result. A test first scripts what the server will say, then starts a load or a
 * click, then steps or advances the engine so the answers arrive before it looks at the view. The
 * fixture keeps the controller, which is told what to do, and its view, which is read. Held
 * answers let a test look at the state between a request and its reply, or deliver replies out of
 * order.
 */
#include "SocialFixture.h"
#include "engine/localization/Localization.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/InfoPopup.h"
#include "scenes/AccountTemplates.h"
#include "scenes/ChatTemplates.h"
#include "scenes/FriendsTemplates.h"
#include "scenes/PopupTemplates.h"
#include "scenes/Widgets.h"
#include "social/AddFriendButtonUI.h"
#include "social/FriendChatController.h"
#include "social/FriendInstanceView.h"
#include "social/FriendInviteInstanceView.h"
#include "social/FriendRequestInstanceView.h"
#include "social/FriendsController.h"
#include "social/FriendsControllerView.h"
#include "social/RequestToUserView.h"

using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;

namespace {

// The user name is derived from the id, so a test that puts in "a" can expect the row text
// "name-a".
Engine::Json::Value User(const std::string& id) {
    return {{"id", id}, {"username", "name-" + id}, {"xp", 0}, {"isVip", false}, {"userProfile", nullptr}};
}
// The direction matters because the player under test is "me": Record("r1", "a", "me", "PENDING")
// is a request that came in, and with the two ids swapped it is one that "me" sent.
Engine::Json::Value Record(const std::string& id, const std::string& from, const std::string& to,
                           const char* status) {
    return {{"id", id}, {"status", status}, {"requester", User(from)}, {"requestee", User(to)}};
}
// Stands alone as an answer, for the suggestions and the profile look-up, where User is nested in
// a friend record.
Engine::Json::Value Profile(const std::string& id) {
    return {{"id", id}, {"username", "name-" + id}, {"userProfile", nullptr}, {"isVip", false}, {"xp", 0}};
}

// The friends screen on a tab of its own, with the direct-chat controller beside it.
struct FriendsScreen : SocialFixture {
    // Both pointers are borrowed from components under the tab that SetUp builds; the fixture does
    // not own them.
    FriendsController* screen = nullptr;
    FriendsControllerView* view = nullptr;

    void SetUp() override {
        SocialFixture::SetUp();
        // The templates are registered before any screen is built, so they are there when the
        // screens need rows and popups.
        Builders::RegisterPopupTemplates();
        Builders::RegisterAccountTemplates();
        Builders::RegisterChatTemplates();
        Builders::RegisterFriendsTemplates();
        auto& tab = Builders::Widgets::Panel(nullptr, "socialTab");
        Builders::BuildFriendsScreen(tab);
        Builders::BuildChatHub();
        Builders::BuildChatScreens();
        screen = tab.GetComponentInChildren<FriendsController>();
        view = tab.GetComponentInChildren<FriendsControllerView>();
        // One frame lets the freshly built components start, so a test body begins with a running
        // screen.
        engine.Step();
    }
    // Leaves out suggestions unless they are given. Calling it again between two loads changes
    // what the later load receives, which is how the tests play a server whose lists have changed.
    void ScriptLists(const Engine::Json::Value& requests, const Engine::Json::Value& friends,
                     const Engine::Json::Value& random = Engine::Json::Value::array()) {
        engine.Http().When(HttpMethod::Get, "/api/v1/friends/requests").Reply(200, Envelope(Engine::Json::Dump(requests)));
        engine.Http().When(HttpMethod::Get, "/api/v1/friends").Reply(200, Envelope(Engine::Json::Dump(friends)));
        engine.Http().When(HttpMethod::Post, "/api/v1/friends/random").Reply(200, Envelope(Engine::Json::Dump(random)));
    }
    // Reads the texts in the order of the rows, so a comparison checks order as well as content. A
    // removed row can still hang under the holder while it is being destroyed; without the filter
    // it would count as shown.
    template <class Row>
    static std::vector<std::string> Names(const Engine::Ref<Engine::SceneObject>& holder) {
        std::vector<std::string> out;
        for (auto* row : holder->GetComponentsInChildren<Row>())
            if (!row->GameObject().IsDestroying()) out.push_back(row->usernameText->ShownText());
        return out;
    }
    // Looks at the object's own active flag and not at its parents, and a missing object counts as
    // not shown.
    static bool Shown(const Engine::Ref<Engine::SceneObject>& o) { return o && o->IsActiveSelf(); }
    // The method has to be compared because one path serves several: "/api/v1/friends/requests" is
    // fetched with GET for the list and posted to for a new request.
    size_t Count(const std::string& path, HttpMethod method = HttpMethod::Get) {
        size_t n = 0;
        for (const auto& r : engine.Http().RequestsTo(path))
            if (r.method == method) ++n;
        return n;
    }
};

TEST_F(FriendsScreen, TheListsShowIncomingRequestsAcceptedFriendsAndFiveSuggestions) {
    // nothing loads before the screen's controls ask
    engine.Step(10);
    // The three counts are added up, so a sum of zero means that none of the loads has run.
    EXPECT_EQ(Count("/api/v1/friends/requests") + Count("/api/v1/friends") + Count("/api/v1/friends/random", HttpMethod::Post), 0u);
    EXPECT_TRUE(Shown(view->notFriendsText));

    auto requests = Engine::Json::Value::array();
    requests.push_back(Record("r1", "a", "me", "PENDING"));
    requests.push_back(Record("r2", "me", "b", "PENDING")); // sent by me: not listed
    requests.push_back(Record("r3", "c", "me", "ACCEPTED"));
    auto friends = Engine::Json::Value::array();
    // The friend may stand on either side of the record: f1 yields "name-d" from the requestee, f2
    // yields "name-e" from the requester. f3 is still pending and yields no row.
    friends.push_back(Record("f1", "me", "d", "ACCEPTED"));
    friends.push_back(Record("f2", "e", "me", "ACCEPTED"));
    friends.push_back(Record("f3", "me", "x", "PENDING"));
    auto random = Engine::Json::Value::array();
    // Eight suggestions are more than the screen lists, so the limit of five shows in the result.
    for (int i = 0; i < 8; ++i) random.push_back(Profile("s" + std::to_string(i)));
    ScriptLists(requests, friends, random);
    screen->Refresh();
    // Checked before the engine steps: the loading sign comes on inside Refresh itself and not
    // with a later frame.
    EXPECT_TRUE(Shown(view->loading));
    engine.Step(6);
    EXPECT_FALSE(Shown(view->loading));
    EXPECT_EQ(Names<FriendRequestInstanceView>(view->requestsHolder), (std::vector<std::string>{"name-a"}));
    EXPECT_EQ(Names<FriendInstanceView>(view->friendsHolder), (std::vector<std::string>{"name-d", "name-e"}));
    // Only the number is compared, so the test does not depend on which five of the eight are
    // picked.
    EXPECT_EQ(Names<FriendInviteInstanceView>(view->usersHolder).size(), 5u);
    EXPECT_TRUE(Shown(view->requestsPanel));
    EXPECT_TRUE(Shown(view->friendsPanel));
    EXPECT_TRUE(Shown(view->recomPanel));
    EXPECT_FALSE(Shown(view->notFriendsText));

    // a reload fetches the suggestions no more; with only suggestions left the hint stays hidden
    ScriptLists(Engine::Json::Value::array(), Engine::Json::Value::array());
    screen->Refresh();
    engine.Step(6);
    // The count covers both refreshes, and the one request belongs to the first. Its suggestions
    // are still on screen although the second script would have answered with none.
    EXPECT_EQ(Count("/api/v1/friends/random", HttpMethod::Post), 1u);
    EXPECT_FALSE(Shown(view->friendsPanel));
    EXPECT_FALSE(Shown(view->requestsPanel));
    EXPECT_FALSE(Shown(view->notFriendsText));
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(FriendsScreen, ListsLoadedWhileTheScreenWasHiddenKeepTheirRowsWhenItFirstShows) {
    // a second screen, on a tab not shown yet: its load is asked for and answered before it starts
    auto& tab = Builders::Widgets::Panel(nullptr, "hiddenTab");
    tab.SetActive(false);
    Builders::BuildFriendsScreen(tab);
    // The flag makes the search include inactive objects; without it nothing would be found under
    // the hidden tab.
    auto* hidden = tab.GetComponentInChildren<FriendsController>(true);
    auto* hiddenView = tab.GetComponentInChildren<FriendsControllerView>(true);
    auto requests = Engine::Json::Value::array();
    requests.push_back(Record("r1", "a", "me", "PENDING"));
    auto friends = Engine::Json::Value::array();
    friends.push_back(Record("f1", "me", "d", "ACCEPTED"));
    auto random = Engine::Json::Value::array();
    random.push_back(Profile("s0"));
    ScriptLists(requests, friends, random);
    hidden->Refresh();
    engine.Step(6);
    // Proves that the row was built while the tab was still hidden. Without this check, rows made
    // only after the activation could pass for kept ones.
    ASSERT_EQ(hiddenView->friendsHolder->GetComponentsInChildren<FriendInstanceView>(true).size(), 1u);

    // Activating the tab lets the screen start for the first time, after its lists are filled.
    // Start-up work that cleared the holders or reset the panels would show in the checks below.
    tab.SetActive(true);
    engine.Step(2);
    EXPECT_EQ(Names<FriendRequestInstanceView>(hiddenView->requestsHolder), (std::vector<std::string>{"name-a"}));
    EXPECT_EQ(Names<FriendInstanceView>(hiddenView->friendsHolder), (std::vector<std::string>{"name-d"}));
    EXPECT_EQ(Names<FriendInviteInstanceView>(hiddenView->usersHolder), (std::vector<std::string>{"name-s0"}));
    EXPECT_TRUE(Shown(hiddenView->friendsPanel));
    EXPECT_TRUE(Shown(hiddenView->requestsPanel));
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(FriendsScreen, PollsComeEveryPeriodAndADuePollWaitsForTheUnansweredOne) {
    ScriptLists(Engine::Json::Value::array(), Engine::Json::Value::array());
    screen->EnableUpdates();
    // The two advances close in on a period of 5 s: at 4.9 s nothing has been asked, at 5.1 s one
    // poll has gone out, and it fetches both lists.
    engine.Advance(4.9);
    EXPECT_EQ(Count("/api/v1/friends/requests"), 0u);
    engine.Advance(0.2);
    EXPECT_EQ(Count("/api/v1/friends/requests"), 1u);
    EXPECT_EQ(Count("/api/v1/friends"), 1u);

    // a slow server: the next due poll waits until both answers are in, then starts at once
    engine.Http().When(HttpMethod::Get, "/api/v1/friends/requests").Hold();
    // This brings the second poll, whose requests fetch is now held. The 12 s after it would have
    // room for two more periods, yet the count stays at 2 because the poll is unanswered.
    engine.Advance(5.1);
    EXPECT_EQ(Count("/api/v1/friends/requests"), 2u);
    engine.Advance(12);
    EXPECT_EQ(Count("/api/v1/friends/requests"), 2u);
    EXPECT_TRUE(screen->IsPolling());
    engine.Http().ReleaseHeld(200, Envelope("[]"));
    // A tenth of a second is far less than a period, so the third fetch can only be the overdue
    // poll that was waiting for the answer.
    engine.Advance(0.1);
    EXPECT_EQ(Count("/api/v1/friends/requests"), 3u);

    // disabled: nothing; enabled again: a full period first
    engine.Http().ClearScripts();
    ScriptLists(Engine::Json::Value::array(), Engine::Json::Value::array());
    // The third fetch ran into the holding script as well. It is answered here so that no open
    // poll reaches into the next part.
    engine.Http().ReleaseHeld(200, Envelope("[]"));
    engine.Advance(0.5);
    screen->DisableUpdates();
    engine.Advance(20);
    // Taken just before updates are enabled again, so the checks below measure from that moment:
    // nothing new at 4.9 s, one more at 5.1 s.
    const size_t polled = Count("/api/v1/friends/requests");
    screen->EnableUpdates();
    engine.Advance(4.9);
    EXPECT_EQ(Count("/api/v1/friends/requests"), polled);
    engine.Advance(0.2);
    EXPECT_EQ(Count("/api/v1/friends/requests"), polled + 1);
}

TEST_F(FriendsScreen, AnOlderAnswerArrivingLastDoesNotOverwriteANewerList) {
    auto stale = Engine::Json::Value::array();
    stale.push_back(Record("r1", "a", "me", "PENDING"));
    ScriptLists(Engine::Json::Value::array(), Engine::Json::Value::array());
    // The later script takes precedence for one request only; after that the plain reply from
    // ScriptLists applies again. So the poll hangs while the reload that follows it is answered.
    engine.Http().When(HttpMethod::Get, "/api/v1/friends/requests").Hold().Times(1);
    screen->EnableUpdates();
    engine.Advance(5.1); // the poll's requests fetch is held
    screen->Refresh();   // the reload's is answered with no requests
    engine.Step(6);
    EXPECT_TRUE(Names<FriendRequestInstanceView>(view->requestsHolder).empty());
    // The older fetch now brings a request from "a". If answers were applied in order of arrival,
    // "name-a" would appear here over the newer, empty list.
    engine.Http().ReleaseHeld(200, Envelope(Engine::Json::Dump(stale)));
    engine.Step(3);
    EXPECT_TRUE(Names<FriendRequestInstanceView>(view->requestsHolder).empty());
}

TEST_F(FriendsScreen, AcceptingRemovesTheRowAtOnceAndReloadsRejectingOnlyRemovesIt) {
    auto requests = Engine::Json::Value::array();
    requests.push_back(Record("r1", "a", "me", "PENDING"));
    requests.push_back(Record("r2", "b", "me", "PENDING"));
    ScriptLists(requests, Engine::Json::Value::array());
    screen->Refresh();
    engine.Step(6);
    // The pointers are collected once and rows[0] is used again after rows[1] is rejected. That
    // works because rejecting takes away only its own row and starts no reload that would rebuild
    // the others.
    auto rows = view->requestsHolder->GetComponentsInChildren<FriendRequestInstanceView>();
    ASSERT_EQ(rows.size(), 2u);

    engine.Http().When(HttpMethod::Post, "/api/v1/friends/requests/reject");
    rows[1]->RejectRequest();
    engine.Step(3);
    EXPECT_EQ(Names<FriendRequestInstanceView>(view->requestsHolder), (std::vector<std::string>{"name-a"}));
    ASSERT_EQ(Count("/api/v1/friends/requests/reject", HttpMethod::Post), 1u);
    // The body names the player who asked, "b", and not the id of the record, "r2".
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/friends/requests/reject")[0].body, R"({"requesterUserId":"b"})");
    EXPECT_EQ(Count("/api/v1/friends/requests"), 1u); // no reload

    // Held so that the row can be seen to vanish before the server has said anything.
    engine.Http().When(HttpMethod::Post, "/api/v1/friends/requests/accept").Hold();
    auto friends = Engine::Json::Value::array();
    friends.push_back(Record("f1", "a", "me", "ACCEPTED"));
    // Scripted before the accept, because the reload that follows it must find the changed lists.
    ScriptLists(Engine::Json::Value::array(), friends);
    rows[0]->AcceptRequest();
    engine.Step();
    EXPECT_TRUE(Names<FriendRequestInstanceView>(view->requestsHolder).empty());
    // Even a refusal leads to the reload, so the screen ends up with what the lists say: no
    // requests, and "name-a" as a friend.
    engine.Http().ReleaseHeld(409, R"({"message":"friendLimitReached","data":null})");
    engine.Step(6);
    // the reload runs whatever the answer
    EXPECT_EQ(Count("/api/v1/friends/requests"), 2u);
    EXPECT_EQ(Names<FriendInstanceView>(view->friendsHolder), (std::vector<std::string>{"name-a"}));
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

// One refusal of the server, as status and message code, with the key of the text expected from
// the "Errors" table.
struct RequestCase {
    int status;
    const char* code;
    const char* key;
};

TEST_F(FriendsScreen, ARequestByNameLooksTheTrimmedNameUpEncodedAndShowsEachRefusal) {
    UiDriver ui(engine);
    ui.Click("openRequestBtn");
    auto* popup = view->RequestToUserInstance();
    ASSERT_NE(popup, nullptr);
    // The name has characters that cannot stand raw in a path segment: the blank becomes %20, the
    // slash %2F, the percent sign %25, the angle brackets %3C and %3E, and the last letter its two
    // UTF-8 bytes %DB%8C. An unencoded slash would split the name into two segments.
    const std::string name = "a b/c%d<b>ی";
    const std::string path = "/api/v1/users/username/a%20b%2Fc%25d%3Cb%3E%DB%8C/id";
    // The name leads to the id "u1", and the profile is scripted under that id. Both answers stay
    // the same for all cases, so only the final POST differs.
    engine.Http().When(HttpMethod::Get, path).Reply(200, Envelope(R"({"id":"u1"})"));
    engine.Http().When(HttpMethod::Get, "/api/v1/profile/u1").Reply(200, Envelope(Engine::Json::Dump(Profile("u1"))));
    // The last case has a code without a text of its own and falls back to NOT_DEFINED.
    const RequestCase cases[] = {
        {404, "userNotFound", "USER_NOT_FOUND"},
        {409, "alreadyExists", "ALREADY_EXIST"},
        {409, "alreadyInvited", "ALREADY_INVITED"},
        {409, "friendLimitReached", "FRIENDS_LIMIT_REACHED"},
        {500, "internalError", "NOT_DEFINED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        engine.Http()
            .When(HttpMethod::Post, "/api/v1/friends/requests")
            .Reply(c.status, std::string(R"({"message":")") + c.code + R"(","data":null})");
        // Adds two blanks in front and one behind. The scripted path has neither, so the look-up
        // is answered only if the name was trimmed first.
        popup->idField->SetText("  " + name + " ");
        ui.Click("submitBtn");
        // A refusal leaves the popup open, which is why the same popup pointer serves for the next
        // case.
        engine.Step(6);
        EXPECT_EQ(popup->resultText->ShownText(), Engine::L10n::Localization::GetString("Errors", c.key));
        EXPECT_EQ(popup->resultText->Color(), popup->failureColor);
    }
    // One look-up for each of the five cases: the id found earlier is not reused. No list is
    // loaded in this test, so the first entry on the requests path below is a POST.
    EXPECT_EQ(engine.Http().RequestsTo(path).size(), 5u);
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/friends/requests")[0].body, R"({"requesteeUserId":"u1"})");

    // a name nobody has fails at the look-up
    engine.Http().When(HttpMethod::Get, "/api/v1/users/username/nobody/id").Reply(404, R"({"message":"userNotFound","data":null})");
    popup->idField->SetText("nobody");
    ui.Click("submitBtn");
    engine.Step(4);
    EXPECT_EQ(popup->resultText->ShownText(), Engine::L10n::Localization::GetString("Errors", "USER_NOT_FOUND"));

    // success: the popup goes and the screen confirms
    engine.Http().When(HttpMethod::Post, "/api/v1/friends/requests");
    popup->idField->SetText(name);
    ui.Click("submitBtn");
    engine.Step(6);
    // The popup is gone from here on, so its pointer must not be used any more.
    EXPECT_EQ(view->RequestToUserInstance(), nullptr);
    auto infos = Engine::Scenes::FindAll<InfoPopup>();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0]->infoText->ShownText(), Engine::L10n::Localization::GetString("Friends_UI", "FRIEND_REQUEST_SENT"));
    EXPECT_EQ(FriendsController::GetLocalizedErrorCode(""), "NOT_DEFINED");
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(FriendsScreen, AnAnswerAfterThePopupClosedChangesNothing) {
    UiDriver ui(engine);
    ui.Click("openRequestBtn");
    auto* popup = view->RequestToUserInstance();
    ASSERT_NE(popup, nullptr);
    engine.Http().When(HttpMethod::Get, "/api/v1/users/username/pal/id").Hold();
    popup->idField->SetText("pal");
    ui.Click("submitBtn");
    ui.Click("cancelBtn");
    // The popup is taken away before the answer is released, so the reply meets a request whose
    // popup no longer exists.
    engine.Step(2);
    EXPECT_EQ(view->RequestToUserInstance(), nullptr);
    engine.Http().ReleaseHeld(404, R"({"message":"userNotFound","data":null})");
    engine.Step(3);
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(FriendsScreen, ASuggestedPlayersButtonSendsOneRequestAndStaysDisabled) {
    auto random = Engine::Json::Value::array();
    random.push_back(Profile("s1"));
    ScriptLists(Engine::Json::Value::array(), Engine::Json::Value::array(), random);
    screen->Refresh();
    engine.Step(6);
    // A suggestion goes the same way as a typed name, so the look-up by name and the profile are
    // scripted although the row came with an id.
    engine.Http().When(HttpMethod::Get, "/api/v1/users/username/name-s1/id").Reply(200, Envelope(R"({"id":"s1"})"));
    engine.Http().When(HttpMethod::Get, "/api/v1/profile/s1").Reply(200, Envelope(Engine::Json::Dump(Profile("s1"))));
    engine.Http().When(HttpMethod::Post, "/api/v1/friends/requests").Reply(409, R"({"message":"alreadyInvited","data":null})");
    UiDriver ui(engine);
    ui.Click("inviteBtn");
    // TryClick reports a click that cannot be made instead of failing the test. The second tap
    // comes before the refusal is awaited, so the first tap alone must have disabled the button.
    EXPECT_FALSE(ui.TryClick("inviteBtn"));
    engine.Step(6);
    EXPECT_EQ(Count("/api/v1/friends/requests", HttpMethod::Post), 1u);
    auto* row = view->usersHolder->GetComponentInChildren<FriendInviteInstanceView>();
    EXPECT_FALSE(row->inviteBtn->IsInteractable());
    EXPECT_TRUE(Engine::Scenes::FindAll<InfoPopup>().empty()); // a refusal shows nothing here
}

TEST_F(FriendsScreen, AFriendRowOpensTheChatOnlyWhileTheFreshListHoldsTheFriend) {
    auto friends = Engine::Json::Value::array();
    friends.push_back(Record("f1", "me", "d", "ACCEPTED"));
    ScriptLists(Engine::Json::Value::array(), friends);
    screen->Refresh();
    engine.Step(6);
    auto* chat = Engine::Scenes::FindFirst<FriendChatController>();
    ASSERT_NE(chat, nullptr);
    // meanwhile the friendship ended
    engine.Http().When(HttpMethod::Get, "/api/v1/friends").Reply(200, Envelope("[]"));
    UiDriver ui(engine);
    // The row is still on screen from the first load, but the tap fetches the friends again. That
    // list is empty now, so no chat view opens.
    ui.Click("name-d");
    engine.Step(4);
    EXPECT_EQ(chat->View(), nullptr);

    engine.Http().When(HttpMethod::Get, "/api/v1/friends").Reply(200, Envelope(Engine::Json::Dump(friends)));
    // Left unanswered on purpose: the view and the user name are checked while this look-up is
    // open, so opening the chat does not depend on it.
    engine.Http().When(HttpMethod::Get, "/api/v1/users/username/name-d/id").Hold();
    ui.Click("name-d");
    engine.Step(4);
    EXPECT_NE(chat->View(), nullptr);
    EXPECT_EQ(chat->Username, "name-d");
}

TEST_F(FriendsScreen, TheAddFriendButtonReversesTheOpeningFromWhereItStands) {
    auto* toggle = Engine::Scenes::FindFirst<AddFriendButtonUI>();
    ASSERT_NE(toggle, nullptr);
    auto* animator = toggle->animator.Get();
    UiDriver ui(engine);
    ui.Click("addFriendBtn");
    // One second reaches about 0.5, so the whole opening takes about two.
    engine.Advance(1.0);
    const float midway = animator->GetFloat("OpenValue");
    EXPECT_NEAR(midway, 0.5f, 0.05f);
    ui.Click("addFriendBtn");
    engine.Advance(1.0);
    // A value between 0 and the midway point shows that the movement turned round where it stood:
    // a jump to the end would give 0, and a restart from fully open would not be below midway so
    // soon.
    EXPECT_LT(animator->GetFloat("OpenValue"), midway);
    EXPECT_GT(animator->GetFloat("OpenValue"), 0.0f);
    engine.Advance(1.1);
    EXPECT_FLOAT_EQ(animator->GetFloat("OpenValue"), 0.0f);
    EXPECT_EQ(toggle->TargetValue(), 0.0f);
}

} // namespace
