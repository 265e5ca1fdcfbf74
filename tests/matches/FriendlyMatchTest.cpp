/*
 * Drives the friend chat and its friendly-match panel in the Menu scene with scripted HTTP answers
 * and emitted socket events. A test scripts the answers, opens the menu and a chat, then taps or
 * emits and steps frames before it checks the result. The outcome is read from the views, the
 * recorded requests, the lobby's static CURRENT_GAME and the SaveManager keys that carry a match
 * or chat over to another scene. Answers must be scripted before the frames in which their
 * requests go out.
 */
#include "MatchFixture.h"
#include "account/WealthManager.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selection.h"
#include "engine/ui/Text.h"
#include "matches/FriendlyGameController.h"
#include "matches/FriendlyGamesToggleUI.h"
#include "network/settings/Models.h"
#include "social/ChatController.h"
#include "social/FriendChatController.h"
#include "social/FriendChatView.h"
#include "social/GroupsController.h"
#include "social/InviteToMatchView.h"
#include "social/MessageInstanceView.h"
#include "engine/json/Json.h"

using Engine::Net::HttpMethod;
using Engine::Testing::UiDriver;
using GameSelection::GameSelectionController;

namespace {

// Dots and Boxes is listed first; Morabaraba is unavailable; Tic-Tac-Toe is a preview entry.
const char* GAMES = R"({"message":"OK","data":[
  {"id":"g4","name":"DOT_LINE","isAvailable":true,"cost":30,"rewards":[]},
  {"id":"g1","name":"MENCH","isAvailable":true,"cost":50,"rewards":[]},
  {"id":"g3","name":"MORABARABA","isAvailable":false,"cost":50,"rewards":[]},
  {"id":"g2","name":"SNEKE_LADDER","isAvailable":true,"cost":0,"rewards":[]},
  {"id":"g6","name":"TIC_TAC_TOE","isAvailable":true,"cost":0,"rewards":[]}]})";

// The data is pasted in as it stands, so it must already be valid JSON text.
std::string Envelope(const std::string& data) {
    return R"({"message":"OK","data":)" + data + "}";
}

// A chat message of the chat "chat-1": a text, or an invitation to a match of the given status.
Engine::Json::Value Message(const std::string& id, const std::string& senderId, const std::string& text,
                            const std::string& matchStatus = "", const std::string& game = "MENCH") {
    Engine::Json::Value m{
        {"id", id},           {"text", text},
        {"chatId", "chat-1"}, {"sender", {{"id", senderId}, {"username", "user-" + senderId}}},
        {"match", nullptr},   {"systemMessage", nullptr}};
    // Without a status the match stays null, which makes the message a plain text. The match id
    // comes from the message id: "i1" gives "match-i1", the id that a join must send.
    if (!matchStatus.empty())
        m["match"] = {
            {"id", "match-" + id}, {"status", matchStatus}, {"game", {{"id", "g"}, {"name", game}}}};
    return m;
}

// Adds a scripted friend and shortcuts into the chat views to MatchFixture. The helpers that step
// frames rely on the menu being open already.
class FriendlyMatch : public MatchFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, since the lines below use its engine and its games.
        MatchFixture::SetUp();
        Game("TIC_TAC_TOE")->onlyPreview = true;
        Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse settings;
        settings.PrivateMessageCost = 5;
        // The settings are handed over as JSON text and filed under their type. The price of 5 set
        // here is what the chat view later reports as its message cost.
        DataHolder::Instance().AddLoadedData<decltype(settings)>(Engine::Json::ToText(settings));
        engine.Http().When(HttpMethod::Get, "/api/v1/games/user").Reply(200, GAMES);
        engine.Http().When(HttpMethod::Post, "/api/v1/chats/subscribe");
    }
    // The extra frames after the scene change let the menu's own start-up work run before a test
    // goes on. What that work requests has to be scripted before this call.
    void OpenMenu() {
        Engine::Scenes::LoadAsync("Menu");
        ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Menu"; }, 3));
        engine.Step(3);
    }
    // The user name resolves to the id "u-<name>", whose public profile carries that name.
    void ScriptProfile(const std::string& name) {
        engine.Http()
            .When(HttpMethod::Get, "/api/v1/users/username/" + name + "/id")
            .Reply(200, Envelope(R"({"id":"u-)" + name + R"("})"));
        engine.Http()
            .When(HttpMethod::Get, "/api/v1/profile/u-" + name)
            .Reply(200,
                   Envelope(R"({"id":"u-)" + name + R"(","username":")" + name + R"(","userProfile":{}})"));
    }
    // The friend "pal" (id "u-pal"), with whom the chat "chat-1" exists and holds the given history.
    void ScriptFriend(const Engine::Json::Value& history = Engine::Json::Value::array()) {
        ScriptProfile("pal");
        engine.Http()
            .When(HttpMethod::Post, "/api/v1/chats/find-friend-chat")
            .Reply(200, Envelope(R"({"id":"chat-1","isOneToOneChat":true,"participants":[]})"));
        // The list is nested twice: the envelope's data is an object whose own data member holds
        // the messages.
        engine.Http()
            .When(HttpMethod::Get, "/api/v1/chats/messages/chat-1/user")
            .Reply(200, Envelope(Engine::Json::Dump(Engine::Json::Value{{"data", history}})));
    }
    // The eight frames cover the chain of answers that an opening waits for: name to id, profile,
    // chat, history. A missing panel throws, because gtest's ASSERT macros return without a value
    // and cannot be used in a function that returns a reference.
    FriendChatView& OpenChat(const Engine::Json::Value& history = Engine::Json::Value::array()) {
        ScriptFriend(history);
        Chat().OpenChatPanel("pal");
        engine.Step(8);
        auto* view = Chat().View();
        if (!view) throw std::runtime_error("no chat panel");
        return *view;
    }
    static FriendChatController& Chat() {
        auto* c = Engine::Scenes::FindFirst<FriendChatController>();
        if (!c) throw std::runtime_error("no direct-chat controller");
        return *c;
    }
    static GameSelectionController& Lobby() { return *Engine::Scenes::FindFirst<GameSelectionController>(); }
    // The event goes to the latest socket, and one frame lets the chat handle it before the caller
    // looks.
    void Push(const Engine::Json::Value& message) {
        engine.LastSocket()->Emit("chat-message", message);
        engine.Step();
    }
    // Lists the server ids in the order of the holder's children. Children already destroyed but
    // still attached are passed over, as are those without a game button.
    static std::vector<std::string> FriendlyButtons(const FriendChatView& view) {
        std::vector<std::string> ids;
        auto* panel = view.GameObject().GetComponentInChildren<FriendlyGameView>(true);
        for (const auto& child : panel->gamesHolder->Children())
            if (!child->IsDead())
                if (auto* b = child->GetComponent<GameSelection::SelectGameBtn>())
                    ids.push_back(b->GetGameInfo()->ServerId());
        return ids;
    }
    static std::vector<InviteToMatchView*> Invitations(const FriendChatView& view) {
        return view.chatsHolder->GetComponentsInChildren<InviteToMatchView>();
    }
    // The name filled into the text is Ludo's, so the result fits invitations to MENCH, which is
    // the default game of Message.
    std::string Text(const char* key) const {
        return Engine::L10n::Localization::GetString("Friends_UI", key,
                                                     Game("MENCH")->GetLocalizedDisplayName());
    }
};

// GAMES names DOT_LINE first, yet MENCH and SNEKE_LADDER precede it in the panel because the
// catalogue sets the order. MORABARABA falls out as unavailable, TIC_TAC_TOE as a preview, and
// FAMILY_NAME because the server does not list it.
TEST_F(FriendlyMatch, ThePanelListsTheLobbysGamesWithoutPreviewEntriesInCatalogueOrder) {
    OpenMenu();
    auto& view = OpenChat();
    EXPECT_EQ(FriendlyButtons(view), (std::vector<std::string>{"MENCH", "SNEKE_LADDER", "DOT_LINE"}));
    // a tap on a button starts a friendly match of its game and remembers the friend's chat
    UiDriver ui(engine);
    auto* panel = view.GameObject().GetComponentInChildren<FriendlyGameView>(true);
    // Child 0 is the MENCH button, by the order checked above.
    ui.Click(Engine::Ref<Engine::SceneObject>(panel->gamesHolder->GetChild(0)));
    EXPECT_EQ(GameSelectionController::CURRENT_GAME, Game("MENCH"));
    EXPECT_EQ(GameSelectionController::CURRENT_CONFIG, Game("MENCH")->GameConfigs()[0]);
    EXPECT_TRUE(SaveManager::Get<bool>("is_friendly_match"));
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_user"), "pal");
    // The scene has its own name: the server id MENCH belongs to the scene "Ludo".
    ASSERT_TRUE(engine.RunUntil([] { return Engine::Scenes::Active().Name() == "Ludo"; }, 5));
}

// The history arrives as i3, i2, i1, t0 and the view shows it oldest first, so the rows are i1,
// i2, i3. The text t0 has no invitation row and does not count.
TEST_F(FriendlyMatch, InvitationRowsShowTheirMatchsStateAndOnlyAWaitingOneCanBeTapped) {
    OpenMenu();
    auto history = Engine::Json::Value::array();
    // newest first, as the server lists them
    history.push_back(Message("i3", "u-pal", "", "FINISHED"));
    history.push_back(Message("i2", "u-pal", "", "IN_PROGRESS"));
    history.push_back(Message("i1", "me", "", "PENDING"));
    history.push_back(Message("t0", "u-pal", "hello"));
    auto& view = OpenChat(history);
    auto rows = Invitations(view);
    ASSERT_EQ(rows.size(), 3u);
    // The sender decides the kind of row, "me" giving the player's own. The status decides the
    // text and whether the button can be used; PENDING is the one that leaves it enabled.
    const struct {
        const char* id;
        const char* row;
        bool enabled;
        std::string text;
    } cases[] = {
        {"i1", "MyInviteToMatch", true, Text("CUM_PLAY_THIS_GAME")},
        {"i2", "OthersInviteToMatch", false, Text("CUM_PLAY_THIS_GAME_PROGRESS")},
        {"i3", "OthersInviteToMatch", false, Text("CUM_PLAY_THIS_GAME_END")},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].id);
        EXPECT_EQ(rows[i]->Id(), cases[i].id);
        EXPECT_EQ(rows[i]->GameObject().Name(), cases[i].row);
        EXPECT_EQ(rows[i]->JoinButton()->IsInteractable(), cases[i].enabled);
        EXPECT_EQ(rows[i]->messageText->GetText(), cases[i].text);
        EXPECT_EQ(rows[i]->gameIcon->Sprite(), Game("MENCH")->Icon());
    }
    EXPECT_EQ(rows[0]->usernameText->ShownText(), "user-me");

    // a tap on a started or ended invitation does nothing
    UiDriver ui(engine);
    // Both disabled rows have this same name, so the path does not tell them apart; the checks
    // below therefore look for requests of i2 and of i3.
    EXPECT_FALSE(ui.TryClick("FriendChatView/chatsHolder/OthersInviteToMatch"));
    EXPECT_FALSE(ui.IsInteractable("FriendChatView/chatsHolder/OthersInviteToMatch"));
    engine.Step(3);
    // A tap that counted would first fetch the message again, so the absence of that request shows
    // that it stopped at the button.
    EXPECT_TRUE(engine.Http().RequestsTo("/api/v1/chats/messages/i2").empty());
    EXPECT_TRUE(engine.Http().RequestsTo("/api/v1/chats/messages/i3").empty());
    EXPECT_EQ(SaveManager::Get<std::string>("join_match_id"), "");
    EXPECT_FALSE(SaveManager::HasKey("last_chat_user"));

    // the player's own waiting invitation is tapped like any other: refreshed, then joined
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/chats/messages/i1")
        .Reply(200, Envelope(Engine::Json::Dump(Message("i1", "me", "", "PENDING"))));
    engine.Http().When(HttpMethod::Post, "/api/v1/ludo/match-make/friendly/join");
    // The tap goes to the row's own object rather than to its button.
    ui.Click(Engine::Ref<Engine::SceneObject>(rows[0]->GameObject()));
    engine.Step(3);
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/chats/messages/i1").size(), 1u);
    EXPECT_EQ(GameSelectionController::CURRENT_GAME, Game("MENCH"));
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_user"), "pal");
    // The join goes out later than the refresh, so it is awaited instead of being read after a
    // fixed number of frames.
    ASSERT_TRUE(engine.RunUntil(
        [&] { return !engine.Http().RequestsTo("/api/v1/ludo/match-make/friendly/join").empty(); }, 5));
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/ludo/match-make/friendly/join")[0].body,
              R"({"matchId":"match-i1"})");
}

// The row still says PENDING when it is tapped, but the message fetched by the tap says
// IN_PROGRESS. The fresh state wins: the row is redrawn and disabled, and no game, match id or
// chat key is set.
TEST_F(FriendlyMatch, AnInvitationThatStartedMeanwhileUpdatesOnTheTapAndDoesNotJoin) {
    OpenMenu();
    auto history = Engine::Json::Value::array();
    history.push_back(Message("i1", "u-pal", "", "PENDING"));
    auto& view = OpenChat(history);
    auto rows = Invitations(view);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0]->JoinButton()->IsInteractable());
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/chats/messages/i1")
        .Reply(200, Envelope(Engine::Json::Dump(Message("i1", "u-pal", "", "IN_PROGRESS"))));
    UiDriver ui(engine);
    ui.Click(Engine::Ref<Engine::SceneObject>(rows[0]->GameObject()));
    engine.Step(3);
    EXPECT_EQ(rows[0]->messageText->GetText(), Text("CUM_PLAY_THIS_GAME_PROGRESS"));
    EXPECT_FALSE(rows[0]->JoinButton()->IsInteractable());
    EXPECT_EQ(SaveManager::Get<std::string>("join_match_id"), "");
    EXPECT_EQ(GameSelectionController::CURRENT_GAME, nullptr);
    EXPECT_FALSE(SaveManager::HasKey("last_chat_user"));

    // a failed refresh leaves the row as it was and joins on the old state
    auto& pending =
        *view.AddInviteToMatchMessage(Engine::Json::FromText<ChatController::ChatMessagePacket>(
                                          Engine::Json::Dump(Message("i5", "u-pal", "", "PENDING"))),
                                      Game("MENCH"));
    // This row was added straight to the view, so no history answer is involved. The 404 leaves
    // the tap with nothing but the state the row already holds.
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/chats/messages/i5")
        .Reply(404, R"({"message":"messageNotFound","data":null})");
    coins = 10; // the lobby refuses, so the menu stays to be looked at
    ui.Click(Engine::Ref<Engine::SceneObject>(pending.GameObject()));
    engine.Step(3);
    EXPECT_EQ(pending.messageText->GetText(), Text("CUM_PLAY_THIS_GAME"));
    EXPECT_TRUE(pending.JoinButton()->IsInteractable());
    EXPECT_EQ(notEnoughPopups, 1); // the join was asked for
    // The key is written although the lobby turned the join down, unlike in the first half, where
    // the join was never asked for.
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_user"), "pal");
}

// The panel calls the lobby and then writes the key without regard to the result. With 10 coins
// against a cost of 50 the lobby shows its popup and leaves CURRENT_GAME null, and the key is
// there all the same.
TEST_F(FriendlyMatch, TheChatKeyIsWrittenAfterTheLobbysCallAlsoWhenItRefused) {
    OpenMenu();
    auto& view = OpenChat();
    auto* controller = view.GameObject().GetComponentInChildren<FriendlyGameController>(true);
    ASSERT_NE(controller, nullptr);
    coins = 10; // Ludo costs 50
    controller->StartGame(Game("MENCH"));
    EXPECT_EQ(notEnoughPopups, 1);
    EXPECT_EQ(GameSelectionController::CURRENT_GAME, nullptr);
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_user"), "pal");
    // A second passes so that a scene change, had one been started, would show in the next check.
    engine.Advance(1);
    EXPECT_EQ(Engine::Scenes::Active().Name(), "Menu");

    // the group chat's panel writes the group's id instead
    SaveManager::Remove("last_chat_user");
    // No group chat is opened here; the id is set by hand because the panel takes the key's value
    // from it.
    Engine::Scenes::FindFirst<GroupsController>()->CurrentGroup.Id = "group-7";
    auto& groupPanel = Engine::SceneObject::Create("groupPanel");
    groupPanel.AddComponent<FriendlyGameView>();
    auto& group = groupPanel.AddComponent<FriendlyGameController>();
    // Set before the first frame of the new component, so that it already counts as a group panel
    // when it starts.
    group.isGroup = true;
    engine.Step(1);
    // The coins are still 10, so this join is refused too, which shows the same rule for joining
    // and for a group.
    group.JoinGame("m-9", Game("MENCH"));
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_group"), "group-7");
    EXPECT_FALSE(SaveManager::HasKey("last_chat_user"));
}

// A friendly match needs exactly one active mode tagged 2PLAYER_CASUAL. With none or with two,
// FriendlyMode gives null, and starting and joining both end before the lobby is called or a key
// is written.
TEST_F(FriendlyMatch, AGameWithoutASingleFriendlyModeStartsNothingAndWritesNoKey) {
    OpenMenu();
    auto& view = OpenChat();
    auto* controller = view.GameObject().GetComponentInChildren<FriendlyGameController>(true);
    ASSERT_NE(controller, nullptr);
    const struct {
        const char* name;
        std::vector<std::pair<std::vector<std::string>, bool>> modes; // tags, active
    } cases[] = {
        {"no mode tagged", {{{"4PLAYER_CASUAL"}, true}}},
        {"two modes tagged", {{{"2PLAYER_CASUAL"}, true}, {{"2PLAYER_CASUAL"}, true}}},
        {"the tagged mode inactive", {{{"2PLAYER_CASUAL"}, false}, {{"4PLAYER_CASUAL"}, true}}},
        {"no modes", {}},
    };
    auto game = Game("SNEKE_LADDER");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes the catalogue's own entry, so the cases build on one object and each has to
        // clear the modes of the one before.
        game->gameConfigs.clear();
        for (const auto& [tags, active] : c.modes) {
            auto mode = std::make_shared<GameConfig>();
            mode->configDefinitions = tags;
            mode->isActive = active;
            // The count is 2 for the 4PLAYER_CASUAL modes as well, so a count of two does not
            // stand in for the tag.
            mode->playerCount = 2;
            game->gameConfigs.push_back(mode);
        }
        EXPECT_EQ(FriendlyGameController::FriendlyMode(*game), nullptr);
        controller->StartGame(game);
        controller->JoinGame("m-1", game);
        EXPECT_EQ(GameSelectionController::CURRENT_GAME, nullptr);
        EXPECT_FALSE(SaveManager::HasKey("last_chat_user"));
        EXPECT_EQ(SaveManager::Get<std::string>("join_match_id"), "");
    }
    // one active tagged mode beside an inactive one is the friendly mode
    game->gameConfigs = {std::make_shared<GameConfig>(), std::make_shared<GameConfig>()};
    for (auto& mode : game->gameConfigs)
        mode->configDefinitions = {"2PLAYER_CASUAL"};
    // The first mode is left as constructed: modes are active by default, so one tagged mode
    // remains.
    game->gameConfigs[1]->isActive = false;
    EXPECT_EQ(FriendlyGameController::FriendlyMode(*game), game->gameConfigs[0]);
}

// The first half uses the toggle inside a real chat to see what opening does to the text field.
// The second half puts a toggle on a bare object, where the frame times and speeds can be set
// exactly.
TEST_F(FriendlyMatch, TheToggleEndsTheChatInputsEditingAndSlidesAtItsSpeed) {
    OpenMenu();
    auto& view = OpenChat();
    auto* toggle = view.GameObject().GetComponentInChildren<FriendlyGamesToggleUI>(true);
    ASSERT_NE(toggle, nullptr);
    auto* field = view.chatText.Get();
    std::vector<std::string> ended;
    // Collecting the texts shows both that editing ended once and what was typed by then.
    field->OnEndEdit().AddListener(*field, [&](const std::string& t) { ended.push_back(t); });
    field->ActivateInputField();
    field->TypeText("hi");
    ASSERT_TRUE(field->IsFocused());
    UiDriver ui(engine);
    ui.Click(Engine::Ref<Engine::SceneObject>(toggle->toggleBtn->GameObject()));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(field->IsSelected());
    EXPECT_EQ(ended, (std::vector<std::string>{"hi"}));
    EXPECT_TRUE(toggle->IsOpen());
    // Ending the edit does not clear the field, so an unsent text survives the opening of the
    // panel.
    EXPECT_EQ(field->Text(), "hi");

    // In each frame the value moves towards its target by the share speed * dt of the remaining
    // distance, held to at most 1. So 8 * 0.5 = 4 counts as 1 and lands on the target. From 0.5
    // with 8 / 60 = 0.133 it moves by 0.5 * 0.133 to about 0.567. A speed of 0 gives a share of 0.
    const struct {
        float speed;
        double dt;
        float from, expected;
    } cases[] = {
        {8, 0.125, 0, 1},                 // reaches the target in one frame
        {8, 0.5, 0, 1},                   // clamped: never overshoots
        {8, 1.0 / 60.0, 0, 8.0f / 60.0f}, // about 13 % of the way
        {8, 1.0 / 60.0, 0.5f, 0.5f + 0.5f * 8.0f / 60.0f},
        {0, 0.125, 0.25f, 0.25f}, // no speed: stays
    };
    auto& bare = Engine::SceneObject::Create("toggle");
    auto& animator = bare.AddComponent<Engine::Ui::Animator>();
    // Declared by hand, as this animator has no controller asset assigned here to name the
    // parameter that the toggle writes.
    animator.DeclareFloat("OpenValue");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.dt << " " << c.from);
        // A new component for each case starts closed and at 0, so nothing carries over from the
        // case before.
        auto& t = bare.AddComponent<FriendlyGamesToggleUI>();
        t.animator = animator;
        t.speedMultiplier = c.speed;
        t.Toggle(); // open: towards 1
        // bring it to its starting value with a frame of the right share
        t.speedMultiplier = 1;
        // The frame lets the component start while a share of 1 * 0 keeps the value at 0.
        engine.Step(1, 0); // no time passes
        ASSERT_FLOAT_EQ(t.TargetValue(), 0);
        if (c.from > 0) {
            // From 0 towards 1 a single frame moves by exactly the share, so the share has to
            // equal the wanted start. For 0.5 the speed is 0.5 / 0.125 = 4, and 4 * 0.125 = 0.5.
            t.speedMultiplier = c.from / 0.125f;
            engine.Step(1, 0.125);
        }
        ASSERT_NEAR(t.TargetValue(), c.from, 1e-5);
        t.speedMultiplier = c.speed;
        engine.Step(1, c.dt);
        EXPECT_NEAR(t.TargetValue(), c.expected, 1e-5);
        // The animator gets the new value in the same frame in which it is computed.
        EXPECT_NEAR(animator.GetFloat("OpenValue"), c.expected, 1e-5);
        Engine::Destroy(t);
        // The destruction takes effect in this frame, before the next case puts another toggle on
        // the same object and animator.
        engine.Step(1, 0);
    }
}

// The saved name must be in place before the menu opens, because the menu's start reads it. No
// chat exists yet: the 404 with chatNotFound makes the app create one through the dm request,
// after which the opening goes on as usual.
TEST_F(FriendlyMatch, TheDirectChatOpensByNameShowsHistoryAndLiveMessagesAndChargesTexts) {
    // at menu start the chat a friendly match was started from opens again, and the key goes
    SaveManager::Set<std::string>("last_chat_user", "pal");
    ScriptProfile("pal");
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/chats/find-friend-chat")
        .Reply(404, R"({"message":"chatNotFound","data":null})");
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/chats/dm")
        .Reply(200, Envelope(R"({"id":"chat-1","chatId":"chat-1"})"));
    auto history = Engine::Json::Value::array();
    // Listed newest first, as the server does; the view is expected to show "first" above
    // "second".
    history.push_back(Message("t2", "u-pal", "second"));
    history.push_back(Message("t1", "me", "first"));
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/chats/messages/chat-1/user")
        .Reply(200, Envelope(Engine::Json::Dump(Engine::Json::Value{{"data", history}})));
    OpenMenu();
    engine.Step(5);
    EXPECT_FALSE(SaveManager::HasKey("last_chat_user"));
    auto* view = Chat().View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Chat().Username, "pal");
    EXPECT_FALSE(Chat().IsPending());
    EXPECT_EQ(Chat().Hub()->CurrentChatId(), "chat-1");
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_id"), "chat-1");
    ASSERT_EQ(engine.Http().RequestsTo("/api/v1/chats/dm").size(), 1u);
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/chats/dm")[0].body, R"({"userId":"u-pal"})");
    EXPECT_EQ(view->friendName->ShownText(), "pal");
    EXPECT_EQ(view->MessageCost(), 5);
    EXPECT_FALSE(view->loadingPanel->IsActiveSelf());

    // Reads the rows from the view at each call. Joining the row's name and its text lets one
    // comparison check the side, the order and the number of messages.
    auto texts = [&] {
        std::vector<std::string> out;
        for (auto* row : view->chatsHolder->GetComponentsInChildren<MessageInstanceView>())
            out.push_back(row->GameObject().Name() + ":" + row->messageText->ShownText());
        return out;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"MyMessageInstance:first", "OthersMessageInstance:second"}));
    Push(Message("t3", "u-pal", "live"));
    Push(Message("t3", "u-pal", "live")); // listed once
    // Message writes "chat-1" into everything it makes, so the chat id is replaced to get one that
    // the open chat must ignore.
    auto other = Message("x1", "u-x", "another chat");
    other["chatId"] = "chat-2";
    Push(other);
    EXPECT_EQ(texts(), (std::vector<std::string>{"MyMessageInstance:first", "OthersMessageInstance:second",
                                                 "OthersMessageInstance:live"}));
    // The event carries the message id alone; the matching row goes and the others keep their
    // order.
    engine.LastSocket()->Emit("chat-delete-message", Engine::Json::Value{{"messageId", "t2"}});
    engine.Step();
    EXPECT_EQ(texts(), (std::vector<std::string>{"MyMessageInstance:first", "OthersMessageInstance:live"}));

    // sending: blanks send and charge nothing; a text goes trimmed and costs the message's price
    auto& wallet = Engine::SceneObject::Create("WealthManager").AddComponent<WealthManager>();
    // Twelve coins pay for two messages at 5 each and leave 2, too few for a third.
    wallet.SetCoins(12);
    engine.Http().When(HttpMethod::Post, "/api/v1/chats/messages/text");
    UiDriver ui(engine);
    // The rows run in sequence on one wallet, and the sent counts add up. Blanks leave 12 coins,
    // "hi there" brings them to 7 and "again" to 2. The last text costs more than is left, so it
    // is not sent and stays in the field for the player.
    const struct {
        const char* typed;
        int coinsAfter;
        size_t sent;
        const char* left;
    } cases[] = {
        {"   ", 12, 0, "   "},
        {"  hi there ", 7, 1, ""},
        {"again", 2, 2, ""},
        {"too poor", 2, 2, "too poor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        view->chatText->SetText(c.typed);
        ui.Click(Engine::Ref<Engine::SceneObject>(view->sendMessageBtn->GameObject()));
        engine.Step(2);
        EXPECT_EQ(wallet.CurrentCoins(), c.coinsAfter);
        EXPECT_EQ(engine.Http().RequestsTo("/api/v1/chats/messages/text").size(), c.sent);
        EXPECT_EQ(view->chatText->Text(), c.left);
    }
    // Entry 0 is the second row's text, since the blanks made no request; the spaces around it are
    // gone.
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/chats/messages/text")[0].body,
              R"({"chatId":"chat-1","text":"hi there"})");

    // closing the panel leaves no chat current; the saved chat id stays
    Chat().Close();
    engine.Step();
    EXPECT_EQ(Chat().View(), nullptr);
    // The hub must forget the chat, whereas the saved id is a separate value that closing does not
    // touch.
    EXPECT_FALSE(Chat().Hub()->CurrentChatId().has_value());
    EXPECT_EQ(SaveManager::Get<std::string>("last_chat_id"), "chat-1");
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

// An answer can arrive after its chat was closed and another one opened. The first opening is held
// at the search for the chat, closed, and answered only once bud's panel is up; the late answer
// must change nothing there.
TEST_F(FriendlyMatch, AChatClosedWhileItsOpeningWaitsLeavesTheNextOpeningAlone) {
    OpenMenu();
    ScriptFriend();
    // Takes the place of the reply scripted by ScriptFriend: the request is received but stays
    // open until ReleaseHeld.
    engine.Http().When(HttpMethod::Post, "/api/v1/chats/find-friend-chat").Hold();
    Chat().OpenChatPanel("pal");
    // Four frames bring the opening past the name and profile answers to the held request.
    engine.Step(4);
    EXPECT_TRUE(Chat().IsPending());
    Chat().OpenChatPanel("someone"); // ignored while the first opening runs
    EXPECT_EQ(Chat().Username, "pal");
    Chat().Close();
    engine.Step();
    // Closing ends the pending state although the request is still unanswered; otherwise the next
    // opening would be ignored like the one for "someone".
    EXPECT_FALSE(Chat().IsPending());

    // the next friend's chat opens while the first answer is still held
    ScriptProfile("bud");
    // The error is internalError rather than chatNotFound, so no new chat is made and bud's panel
    // stays without one. The script serves the new request, while the one already held keeps
    // waiting.
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/chats/find-friend-chat")
        .Reply(404, R"({"message":"internalError","data":null})");
    Chat().OpenChatPanel("bud");
    engine.Step(6);
    // A successful answer with a real chat id: had the closed opening gone on with it, chat-1
    // would now be current in bud's panel.
    engine.Http().ReleaseHeld(200, Envelope(R"({"id":"chat-1","isOneToOneChat":true,"participants":[]})"));
    engine.Step(6);
    auto* view = Chat().View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->friendName->ShownText(), "bud");
    EXPECT_FALSE(Chat().IsPending());
    // bud's chat could not be found: no chat is current, and a text sends and charges nothing
    EXPECT_FALSE(Chat().Hub()->CurrentChatId().has_value());
    // No history was asked for either, so the late answer did not even start the next step of the
    // old opening.
    EXPECT_TRUE(engine.Http().RequestsTo("/api/v1/chats/messages/chat-1/user").empty());
    auto& wallet = Engine::SceneObject::Create("WealthManager").AddComponent<WealthManager>();
    // The coins suffice for a message at 5, so the missing chat is what stops the sending, not the
    // price.
    wallet.SetCoins(12);
    view->chatText->SetText("hello");
    view->SendTextMessage();
    engine.Step(2);
    EXPECT_EQ(wallet.CurrentCoins(), 12);
    EXPECT_TRUE(engine.Http().RequestsTo("/api/v1/chats/messages/text").empty());
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

} // namespace
