/*
 * Plays short matches against scripted HTTP replies, emitted server events and simulated UI input,
 * then checks the in-match chat and the friend-request panels beside the players. A typical test
 * scripts its replies, enters the game, starts match m1 with two profiles and only then acts on
 * the UI. Chat is followed along two separate paths: a typed line ends as a recorded POST, while
 * rows and bubbles come from send-chat-message events. Frames advance only when the engine is
 * stepped or driven, so the placing of steps between an action and its check matters.
 */
#include "MatchFixture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selection.h"
#include "engine/ui/Text.h"
#include "matches/InGameChatController.h"
#include "matches/InGameChatView.h"
#include "matches/InGameFriendRequest.h"
#include "social/MessageInstanceView.h"
#include "engine/json/Json.h"

using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;

namespace {

const char* OK = R"({"message":"OK","data":true})";
// The m1 in this path has to agree with the id given to EmitStart; otherwise the scripted reply
// and the request counts would miss the posted lines.
const char* CHAT_PATH = "/api/v1/matches/m1/chat/messages";
const char* FRIEND_PATH = "/api/v1/friends/requests";

class InMatch : public MatchFixture {
protected:
    // Replies are scripted before EnterGame so that the requests it causes find an answer.
    // Afterwards the game is still matchmaking: there is no match id until a start event is
    // emitted.
    void EnterLudo() {
        engine.Http().When(HttpMethod::Post, "/api/v1/ludo/match-make").Reply(200, OK);
        engine.Http().When(HttpMethod::Post, CHAT_PATH).Reply(200, OK);
        EnterGame("MENCH", 0);
    }
    // Profile order decides the seat: "me" gets player0 and the opponent player1, which is what
    // RequestOf(0) and RequestOf(1) rely on. The step gives the scene one frame to react to the
    // start.
    void Start(const std::string& opponentId = "opp") {
        EmitStart("m1", {Profile("me", "Me"), Profile(opponentId, "Rival")});
        engine.Step(1);
    }
    // The id must equal that of the first profile in Start, since this record is what lets a panel
    // be recognised as the player's own. Tests call it before EnterLudo.
    void CacheOwnRecord() {
        Game::Network::Rest::Services::Authentication::Models::PlayerSchema me;
        me.Id = "me";
        DataHolder::Instance().AddLoadedData<decltype(me)>(Engine::Json::ToText(me));
    }
    // Throws when the view is absent, so a test fails with a readable message instead of
    // dereferencing null.
    static InGameChatView& Chat() {
        auto* view = Engine::Scenes::FindFirst<InGameChatView>();
        if (!view) throw std::runtime_error("no in-match chat in the scene");
        return *view;
    }
    static Engine::Json::Value Line(const std::string& userId, const std::string& name,
                                    const std::string& content) {
        return {
            {"content", content},
            {"user", {{"id", userId}, {"username", name}, {"userProfile", Engine::Json::Value::object()}}}};
    }
    // The rows under a holder that are not on their way out, by name and shown text.
    static std::vector<std::pair<std::string, std::string>>
    Rows(const Engine::Ref<Engine::SceneObject>& holder) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& child : holder->Children()) {
            // A destroyed object can stay listed under its parent until the engine removes it.
            // Skipping it lets a test see a removal as soon as it is ordered.
            if (child->IsDestroying()) continue;
            auto* row = child->GetComponent<MessageInstanceView>();
            // A child without a message component is still counted, as "?", so a stray object
            // breaks the comparison rather than going unnoticed.
            rows.emplace_back(child->Name(), row ? row->messageText->ShownText() : "?");
        }
        return rows;
    }
    static InGameFriendRequest& RequestOf(int seat) {
        auto panels = Engine::Scenes::FindAll<InGameFriendRequest>();
        for (auto* p : panels)
            if (p->GameObject().Name() == "player" + std::to_string(seat)) return *p;
        throw std::runtime_error("no friend request on seat " + std::to_string(seat));
    }
    // Keeps trigger names in the order they were set and leaves out other animator changes, so a
    // test can compare the exact open and close sequence.
    static std::vector<std::string> Triggers(const InGameFriendRequest& panel) {
        std::vector<std::string> out;
        for (const auto& set : panel.animator->History())
            if (set.kind == Engine::Ui::AnimatorSet::Kind::Trigger) out.push_back(set.name);
        return out;
    }
};

TEST_F(InMatch, TheChatIsHiddenDuringMatchmakingAndShowsInTheFrameTheMatchIdIsKnown) {
    EnterLudo();
    UiDriver ui(engine);
    engine.Step(3);
    EXPECT_FALSE(Chat().IsViewBaseActive());
    EXPECT_FALSE(ui.IsShown("inGameChat/viewBase"));
    EmitStart("m1", {Profile("me", "Me"), Profile("opp", "Rival")});
    // EmitStart is used directly instead of Start, so the id can be confirmed before any further
    // frame. The single step below is then the frame in which the view must appear.
    ASSERT_EQ(Manager().MatchId(), "m1");
    engine.Step(1);
    EXPECT_TRUE(Chat().IsViewBaseActive());
    EXPECT_TRUE(ui.IsShown("inGameChat/viewBase/messageInputField"));
    // A visible chat and an open chat panel are separate states: the input field shows while the
    // panel stays closed.
    EXPECT_FALSE(Chat().IsChatPanelOpen());
}

TEST_F(InMatch, ALineWithoutAMatchIdIsDroppedWithoutARequest) {
    EnterLudo();
    Chat().SubmitMessage("hello");
    // The controller is also called directly, bypassing the view, so it must drop the line by
    // itself.
    Engine::Scenes::FindFirst<InGameChatController>()->SendMessage("hello");
    engine.Step(2);
    // Searches for the path's tail rather than CHAT_PATH, because a request sent without a match
    // id would not contain m1.
    for (const auto& r : engine.Http().Requests())
        EXPECT_EQ(r.path.find("/chat/messages"), std::string::npos) << r.path;
}

TEST_F(InMatch, ALineIsSentTrimmedAndBlankLinesSendNothingAndStayInTheInput) {
    EnterLudo();
    Start();
    UiDriver ui(engine);
    struct Case {
        std::string typed;
        std::optional<std::string> sent; // none: no request, the input keeps the text
    };
    // Only the ends are trimmed: "  hello there \t" becomes "hello there" with its inner space
    // kept. The ideographic space is three bytes in UTF-8, so trimming has to recognise Unicode
    // whitespace, not just ASCII. Markup goes out unchanged.
    const std::vector<Case> cases = {
        {"  hello there \t", "hello there"},
        {"   ", std::nullopt},
        {"\t\n", std::nullopt},
        {"\xE3\x80\x80", std::nullopt}, // ideographic space
        {"<b>x</b>", "<b>x</b>"},
    };
    for (const auto& c : cases) {
        // Requests pile up over the cases of this one match, so each case compares with its own
        // starting count: 0 to 1 for the first, 1 to 1 for the blanks, 1 to 2 for the last.
        const size_t before = engine.Http().RequestsTo(CHAT_PATH).size();
        ui.Type("messageInputField", c.typed);
        ui.Submit("messageInputField");
        engine.Step(1);
        const auto sent = engine.Http().RequestsTo(CHAT_PATH);
        if (c.sent) {
            // Must be an ASSERT, since back() on an empty list would be undefined behaviour.
            ASSERT_EQ(sent.size(), before + 1) << c.typed;
            EXPECT_EQ(BodyOf(sent.back())["content"], *c.sent);
            EXPECT_EQ(Chat().messageInputField->Text(), "");
        } else {
            EXPECT_EQ(sent.size(), before) << c.typed;
            EXPECT_EQ(Chat().messageInputField->Text(), c.typed);
            // Removes the text a blank case left behind, so the next case starts from an empty
            // input.
            Chat().messageInputField->SetText("");
        }
    }
    // nothing shows until the server relays a line
    EXPECT_TRUE(Rows(Chat().chatsHolder).empty());
}

TEST_F(InMatch, RelayedLinesUseTheOwnOrTheOtherTemplateWithTheirContentTrimmed) {
    EnterLudo();
    Start();
    // Opened before the events arrive, because a closed panel would also produce a bubble.
    Chat().OpenChatPanel();
    Emit("send-chat-message", Line("me", "Me", "  mine  "));
    Emit("send-chat-message", Line("opp", "Rival", "<sprite index=1> yours"));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"InGameMyMessage", "mine"}, {"InGameOtherMessage", "<sprite index=1> yours"}};
    EXPECT_EQ(Rows(Chat().chatsHolder), expected);
    // Rows are appended in order of arrival, so index 1 is the rival's line.
    auto* other = Chat().chatsHolder->GetChild(1)->GetComponent<MessageInstanceView>();
    EXPECT_EQ(other->usernameText->ShownText(), "Rival");
    // with the panel open no bubble is made
    EXPECT_TRUE(Rows(Chat().tempMessageHolder).empty());
}

TEST_F(InMatch, WithThePanelClosedOnlyTheNewestLineBubblesAndItGoesAfterItsTime) {
    EnterLudo();
    Start();
    Emit("send-chat-message", Line("opp", "Rival", "first"));
    Emit("send-chat-message", Line("me", "Me", "second"));
    const std::vector<std::pair<std::string, std::string>> bubble = {{"InGameMyMessage", "second"}};
    // The second line replaces the first bubble, while the chat list keeps both.
    EXPECT_EQ(Rows(Chat().tempMessageHolder), bubble);
    EXPECT_EQ(Rows(Chat().chatsHolder).size(), 2u);
    // Still present after 1.8 seconds and gone after 2.8, which brackets the bubble's lifetime
    // without fixing its exact value.
    engine.Advance(1.8);
    EXPECT_EQ(Rows(Chat().tempMessageHolder), bubble);
    engine.Advance(1.0);
    // Looks at the raw children instead of Rows, so a bubble merely marked for destruction would
    // not pass.
    EXPECT_TRUE(Chat().tempMessageHolder->Children().empty());
    EXPECT_EQ(Rows(Chat().chatsHolder).size(), 2u);
}

TEST_F(InMatch, OpeningThePanelRemovesTheBubbleAtOnce) {
    EnterLudo();
    Start();
    UiDriver ui(engine);
    Emit("send-chat-message", Line("opp", "Rival", "hi"));
    ASSERT_EQ(Rows(Chat().tempMessageHolder).size(), 1u);
    ui.Click("openChatPanelBtn");
    EXPECT_TRUE(Chat().IsChatPanelOpen());
    EXPECT_TRUE(Rows(Chat().tempMessageHolder).empty());
    // Closed again so that the selection below has something to open; otherwise the last check
    // would hold anyway.
    ui.Click("closeChatPanelBtn");
    EXPECT_FALSE(Chat().IsChatPanelOpen());
    // selecting the input opens the panel too
    ui.Select("messageInputField");
    EXPECT_TRUE(Chat().IsChatPanelOpen());
}

TEST_F(InMatch, ASentLineShowsOnlyWhenTheServerRelaysIt) {
    EnterLudo();
    Start();
    UiDriver ui(engine);
    ui.Type("messageInputField", "gg");
    ui.Submit("messageInputField");
    // Gives the scripted success reply time to arrive, showing that even an accepted post adds no
    // row.
    engine.Step(2);
    ASSERT_EQ(engine.Http().RequestsTo(CHAT_PATH).size(), 1u);
    EXPECT_TRUE(Rows(Chat().chatsHolder).empty());
    Emit("send-chat-message", Line("me", "Me", "gg"));
    const std::vector<std::pair<std::string, std::string>> expected = {{"InGameMyMessage", "gg"}};
    EXPECT_EQ(Rows(Chat().chatsHolder), expected);
}

TEST_F(InMatch, ABotsPanelReportsARequestOnEveryPressAndNeverCallsTheServer) {
    EnterLudo();
    // Only the id differs from the usual opponent, the name stays "Rival", so the bot is
    // recognised by its id.
    Start("Bot 12");
    UiDriver ui(engine);
    auto& panel = RequestOf(1);
    int raised = 0;
    panel.onRequestSent.AddListener([&] { ++raised; });
    // Sending closes the pop-out, so every round has to open it again before pressing the button.
    for (int press = 1; press <= 3; ++press) {
        ui.Click("player1/friendRequestToggleBtn");
        ASSERT_TRUE(panel.IsOpen());
        ui.Click("player1/friendRequestPopOut/sendFriendRequestBtn");
        EXPECT_FALSE(panel.IsOpen());
        EXPECT_EQ(raised, press);
    }
    EXPECT_TRUE(engine.Http().RequestsTo(FRIEND_PATH).empty());
    // The sent flag stays false although the text is shown; the text alone therefore doesn't tell
    // whether the server accepted a request.
    EXPECT_FALSE(panel.RequestSent());
    EXPECT_TRUE(ui.IsShown("player1/friendRequestSentText"));
    EXPECT_EQ(ui.TextOf("player1/friendRequestSentText"), "Friend request sent");
}

TEST_F(InMatch, OneSuccessfulRequestBlocksTheRestAndAFailureLeavesThePanelUsable) {
    // later scripts answer first: a refusal, then a held request
    engine.Http().When(HttpMethod::Post, FRIEND_PATH).Hold().Times(1);
    // Times(1) uses this refusal up on the first request, so the second one falls through to the
    // held script above.
    engine.Http().When(HttpMethod::Post, FRIEND_PATH).Reply(409, R"({"message":"alreadyInvited"})").Times(1);
    EnterLudo();
    Start();
    auto& panel = RequestOf(1);
    int raised = 0;
    panel.onRequestSent.AddListener([&] { ++raised; });
    UiDriver ui(engine);
    EXPECT_FALSE(ui.IsShown("player1/friendRequestSentText"));

    // a failure: nothing raised, the button works again
    panel.SendRequest();
    engine.Step(2);
    ASSERT_EQ(engine.Http().RequestsTo(FRIEND_PATH).size(), 1u);
    EXPECT_EQ(BodyOf(engine.Http().RequestsTo(FRIEND_PATH)[0])["requesteeUserId"], "opp");
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(panel.RequestSent());

    // the second try is held: a press meanwhile sends nothing more
    panel.SendRequest();
    engine.Step(1);
    panel.SendRequest();
    engine.Step(1);
    // Two in total: the refused request and the held one. The press made while waiting added none.
    EXPECT_EQ(engine.Http().RequestsTo(FRIEND_PATH).size(), 2u);
    engine.Http().ReleaseHeld(200, OK);
    engine.Step(2);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(panel.RequestSent());
    EXPECT_TRUE(ui.IsShown("player1/friendRequestSentText"));

    // after the success further presses neither ask the server nor raise
    panel.SendRequest();
    engine.Step(2);
    EXPECT_EQ(engine.Http().RequestsTo(FRIEND_PATH).size(), 2u);
    EXPECT_EQ(raised, 1);
}

TEST_F(InMatch, ThePanelGoneWhileItsRequestIsHeldChangesNothing) {
    engine.Http().When(HttpMethod::Post, FRIEND_PATH).Hold();
    EnterLudo();
    Start();
    RequestOf(1).SendRequest();
    engine.Step(1);
    // Confirms the request is really in flight before its panel is destroyed.
    ASSERT_EQ(engine.Http().HeldCount(), 1u);
    Engine::Destroy(RequestOf(1).GameObject());
    // Lets the destruction complete first, so the reply arrives when its panel no longer exists.
    engine.Step(1);
    engine.Http().ReleaseHeld(200, OK);
    engine.Step(2);
    // The one panel left is that of seat 0; the late reply must neither fail nor bring the other
    // back.
    EXPECT_EQ(Engine::Scenes::FindAll<InGameFriendRequest>().size(), 1u);
}

// Without a cached account record the own panel cannot be told from the others.
class OwnPanel : public InMatch, public ::testing::WithParamInterface<bool> {};

TEST_P(OwnPanel, TheToggleDoesNothingOnTheOwnPanelOnceTheAccountRecordIsCached) {
    const bool cached = GetParam();
    const bool opens = !cached;
    // Done before entering the game, so the record is already there when the panels are set up and
    // used.
    if (cached) CacheOwnRecord();
    EnterLudo();
    Start();
    UiDriver ui(engine);
    auto& own = RequestOf(0);
    ui.Click("player0/friendRequestToggleBtn");
    EXPECT_EQ(own.IsOpen(), opens);
    EXPECT_EQ(ui.IsShown("player0/friendRequestPopOut/sendFriendRequestBtn"), opens);
    // Compares triggers as well as state: on the own panel with a cached record not even an
    // animation may start.
    EXPECT_EQ(Triggers(own),
              opens ? std::vector<std::string>{"OpenFriendRequest"} : std::vector<std::string>{});
    // another player's panel opens and closes again
    auto& other = RequestOf(1);
    ui.Click("player1/friendRequestToggleBtn");
    EXPECT_TRUE(other.IsOpen());
    EXPECT_TRUE(ui.IsShown("player1/friendRequestPopOut/sendFriendRequestBtn"));
    ui.Click("player1/friendRequestToggleBtn");
    EXPECT_FALSE(other.IsOpen());
    EXPECT_FALSE(ui.IsShown("player1/friendRequestPopOut"));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(Triggers(other), (std::vector<std::string>{"OpenFriendRequest", "CloseFriendRequest"}));
}

INSTANTIATE_TEST_SUITE_P(InMatch, OwnPanel, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Cached" : "NotCached"; });

TEST_F(InMatch, SelectingAnythingElseClosesAnOpenPopOutAndNoSelectionLeavesItOpen) {
    CacheOwnRecord();
    EnterLudo();
    Start();
    UiDriver ui(engine);
    auto& panel = RequestOf(1);
    ui.Click("player1/friendRequestToggleBtn");
    ASSERT_TRUE(panel.IsOpen());
    // With nothing selected the pop-out must stay open, even over two frames.
    Engine::Ui::Selection::Clear();
    engine.Step(2);
    EXPECT_TRUE(panel.IsOpen());
    // This click moves the selection to an object outside the pop-out, and the following step lets
    // the panel notice it.
    ui.Click("openChatPanelBtn");
    engine.Step(1);
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_FALSE(ui.IsShown("player1/friendRequestPopOut"));
    EXPECT_EQ(Triggers(panel), (std::vector<std::string>{"OpenFriendRequest", "CloseFriendRequest"}));
}

} // namespace
