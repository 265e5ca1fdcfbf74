/*
 * Runs the groups list, the group chat, the info panel and group creation against scripted HTTP
 * answers and socket events. Small builders make the JSON a server would send, and the fixture
 * builds the scene with a cached player "me" and a creation cost of 100 coins. The tests act
 * through the controllers and the buttons' click events, step the engine, then read rows, popups,
 * coins and recorded requests. Whatever the first frame may fetch has to be scripted in
 * BeforeStart, which runs between building and starting. Two tests need no scene and check the
 * filter path and the ownership rule directly.
 */
#include "SocialFixture.h"
#include "account/WealthManager.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/ConfirmPopup.h"
#include "foundation/DataHolder.h"
#include "foundation/InfoPopup.h"
#include "network/settings/Models.h"
#include "scenes/AccountTemplates.h"
#include "scenes/ChatTemplates.h"
#include "scenes/FriendsTemplates.h"
#include "scenes/GroupTemplates.h"
#include "scenes/PopupTemplates.h"
#include "scenes/Widgets.h"
#include "social/FriendInstanceView.h"
#include "social/FriendInviteInstanceView.h"
#include "social/GroupCreationController.h"
#include "social/GroupCreationView.h"
#include "social/GroupInfoController.h"
#include "social/GroupInfoView.h"
#include "social/GroupInstanceView.h"
#include "social/GroupMainController.h"
#include "social/GroupMainView.h"
#include "social/GroupService.h"
#include "social/GroupsController.h"
#include "social/GroupsControllerView.h"
#include "social/MessageInstanceView.h"
#include "social/SystemMessageView.h"

using Engine::Json::Value;
using Engine::Net::HttpMethod;
using Game::Network::Rest::Services::Group::Models::CreateGroupPacket;
using Game::Network::Rest::Services::Group::Models::GroupInfoPacket;
using Game::Network::Rest::Services::Group::Repository::GroupRepository;

namespace {

// As with the friends, the name follows from the id: Player("x") is shown as "name-x".
Value Player(const std::string& id) {
    return {{"id", id}, {"username", "name-" + id}, {"xp", 0}, {"userProfile", nullptr}};
}
// Role 1 is the owner, and other numbers are labelled as members. The participant's own id, "m-me"
// for the user "me", differs from the user id, so mixing up the two would show.
Value Member(const std::string& id, int role) {
    return {{"id", "m-" + id}, {"role", {{"id", role}, {"name", role == 1 ? "OWNER" : "MEMBER"}}}, {"user", Player(id)}};
}
// A group whose chat "chat-<id>" lists the members (user id, role id), in that order.
Value Group(const std::string& id, std::vector<std::pair<std::string, int>> members, bool isPrivate = false) {
    Value participants = Value::array();
    for (auto& [user, role] : members) participants.push_back(Member(user, role));
    // Group and chat have different ids: "g1" goes into the group paths, while its messages are
    // fetched and sent under "chat-g1".
    return {{"id", id},
            {"name", "group " + id},
            {"description", "about " + id},
            {"isPrivate", isPrivate},
            {"avatar", {{"id", "a30000000000000000000001"}, {"clientKey", "group_01"}, {"type", {{"id", 3}, {"name", "groupAvatar"}}}}},
            {"chat", {{"id", "chat-" + id}, {"groupId", id}, {"isOneToOneChat", false}, {"participants", participants}}}};
}
// The groups sit under a "data" key of their own, inside the envelope that Reply puts round the
// answer.
Value List(std::vector<Value> groups) {
    return {{"data", Value(groups)}};
}
// The record has "me" as the requester, so the friend to show is the requestee.
Value Friend(const std::string& id) {
    Value user = {{"id", id}, {"username", "name-" + id}, {"xp", 0}, {"isVip", false}, {"userProfile", nullptr}};
    return {{"id", "f-" + id}, {"status", "ACCEPTED"}, {"requester", {{"id", "me"}, {"username", "name-me"}}}, {"requestee", user}};
}
// Takes an ordinary message with an empty text and adds the system part. The player named in the
// shown line comes from that part and not from the sender: type 1 with user "x" reads "name-x
// joined the group", though "me" is the sender.
Value System(const std::string& id, const std::string& chatId, int type, const std::string& userId) {
    Value m = SocialFixture::Message(id, chatId, "me", "");
    m["systemMessage"] = {{"id", "s" + id}, {"type", {{"id", type}, {"name", "X"}}}, {"user", Player(userId)}};
    return m;
}

// The menu's groups side on a social tab, with the chat hub, the account managers and the cached record of
// the player ("me", user name "name-me").
struct GroupsScreen : SocialFixture {
    GroupsController* groups = nullptr;
    GroupsControllerView* view = nullptr;

    void SetUp() override {
        SocialFixture::SetUp();
        Builders::RegisterPopupTemplates();
        Builders::RegisterAccountTemplates();
        Builders::RegisterChatTemplates();
        Builders::RegisterFriendsTemplates();
        Builders::RegisterGroupTemplates();
        // The holder is filled before the groups screen is built and started, so the player's
        // record and the settings are in place for anything that reads them from the first frame
        // on.
        auto& holder = Engine::SceneObject::Create("DataHolder").AddComponent<DataHolder>();
        Builders::BuildAccountManagers(holder);
        Game::Network::Rest::Services::Authentication::Models::PlayerSchema me;
        me.Id = "me";
        me.Username = "name-me";
        // The template argument says which type of record is stored, and the value itself goes in
        // as JSON text.
        holder.AddLoadedData<decltype(me)>(Engine::Json::ToText(me));
        Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse settings;
        // The creation test reads this cost back from the creation panel and sees it taken off the
        // coins.
        settings.CreateGroupCost = 100;
        holder.AddLoadedData<decltype(settings)>(Engine::Json::ToText(settings));
        auto& tab = Builders::Widgets::Panel(nullptr, "socialTab");
        Builders::BuildChatHub();
        Builders::BuildGroupsScreen(tab);
        groups = Engine::Scenes::FindFirst<GroupsController>();
        view = Engine::Scenes::FindFirst<GroupsControllerView>();
        // Called after the scene is built but before the first frame. Scripts set by a derived
        // fixture are therefore ready for fetches that begin when the screen starts.
        BeforeStart();
        engine.Step();
    }
    // What a test scripts before the screen starts.
    virtual void BeforeStart() {}
    // A status below 300 gets its data wrapped in the envelope; an error body goes out as it is,
    // since it already carries its own message and data.
    void Reply(HttpMethod method, const std::string& path, const Value& data, int status = 200) {
        engine.Http().When(method, path).Reply(status, status < 300 ? Envelope(Engine::Json::Dump(data))
                                                                     : Engine::Json::Dump(data));
    }
    // For example, "groupIsPrivate" with 403 is sent as a message with that code and null data,
    // without an envelope.
    void Refuse(HttpMethod method, const std::string& path, const std::string& code, int status) {
        Reply(method, path, Value{{"message", code}, {"data", nullptr}}, status);
    }
    // The method is compared because "/api/v1/groups" is fetched for the recommended groups and
    // posted to for a new one.
    size_t Count(const std::string& path, HttpMethod method = HttpMethod::Get) {
        size_t n = 0;
        for (const auto& r : engine.Http().RequestsTo(path))
            if (r.method == method) ++n;
        return n;
    }
    // The shown rows of the list, in order: group names, and "TITLE" for the recommended title.
    std::vector<std::string> ListRows() {
        std::vector<std::string> out;
        for (const auto& child : view->myGroupsHolder->Children()) {
            // Rows on their way out and hidden children are left out. The title is a child of the
            // same holder, so this is what makes the list empty when the title is hidden.
            if (child->IsDestroying() || !child->IsActiveSelf()) continue;
            // The title is recognised by identity, because it is a plain child of the holder and
            // not a group row.
            if (child.get() == view->recommendedGroupTitle.Get()) {
                out.push_back("TITLE");
            } else if (auto* row = child->GetComponent<GroupInstanceView>()) {
                // The suffix puts the joined state into the text, so one comparison covers names,
                // order and kind of row.
                out.push_back(row->groupName->ShownText() + (row->IsJoined() ? "" : " (recommended)"));
            }
        }
        return out;
    }
    // Both look the panel up afresh on each call and give null when it is not open, so a test can
    // ask again after closing instead of keeping a pointer to a panel that is gone.
    static GroupMainView* Chat() { return Engine::Scenes::FindFirst<GroupMainView>(); }
    static GroupInfoView* Info() { return Engine::Scenes::FindFirst<GroupInfoView>(); }
    // Needs an open chat panel, because it goes straight through Chat(). User messages and system
    // lines come out in one list, in the order they are shown.
    static std::vector<std::string> ChatRows() {
        std::vector<std::string> out;
        for (const auto& child : Chat()->chatsHolder->Children()) {
            if (child->IsDestroying()) continue;
            if (auto* m = child->GetComponent<MessageInstanceView>()) out.push_back(m->messageText->ShownText());
            if (auto* s = child->GetComponent<SystemMessageView>()) out.push_back(s->text->ShownText());
        }
        return out;
    }
    // With several popups open the last one found wins; with none the text is empty. Popups being
    // destroyed do not count.
    std::string PopupText() {
        std::string text;
        for (auto* popup : Engine::Scenes::FindAll<InfoPopup>())
            if (!popup->GameObject().IsDestroying()) text = popup->infoText->ShownText();
        return text;
    }
};

} // namespace

// The filter is compared character by character, with its blanks written as %20 and not as plus
// signs. For an odd id the order of the two steps counts: a"b&c is first escaped as JSON, giving
// a\"b&c, and then percent-encoded, giving a%5C%22b%26c between two %22 quotes. Encoded alone, the
// quote would end the string once the filter was decoded.
TEST(GroupRepository, TheRecommendedFilterTakesTheUserIdEncodedAndKeepsItsBlanks) {
    const std::string path = GroupRepository::RecommendedGroupsPath("abc");
    EXPECT_EQ(path, "/api/v1/groups?limit=5&filters=%7B%20%20%20%22isPrivate%22%3A%20false%2C%20%20%20%22orderBy%22"
                    "%3A%20%22updatedAt%22%2C%20%20%20%22order%22%3A%20%22DESC%22%2C%20%20%20%22"
                    "excludeParticipantUserId%22%3A%20%22abc%22%20%7D");
    // an id that could break out of the filter stays inside its JSON string, encoded
    EXPECT_NE(GroupRepository::RecommendedGroupsPath("a\"b&c").find("%22a%5C%22b%26c%22"), std::string::npos);
    // A packet left at its defaults asks for a private group, so a public one needs the flag set
    // explicitly; the creation test sees false go out.
    EXPECT_EQ(Engine::Json::ToText(CreateGroupPacket{}),
              R"({"name":"","description":"","avatarId":"","isPrivate":true})");
}

TEST(GroupRepository, OnlyAnOwningParticipantIsTheOwner) {
    // Ownership is judged against this saved id, so it has to be set before the cases run.
    SaveManager::Set<std::string>("user_id", "me");
    // The owner role must belong to the player's own participant. Another player's ownership does
    // not count, nor does an unknown role such as 7, nor a chat the player is not in.
    const struct {
        std::vector<std::pair<std::string, int>> members;
        bool owner;
    } cases[] = {
        {{{"me", 1}}, true},
        {{{"other", 1}, {"me", 2}}, false},
        {{{"me", 7}}, false},
        {{{"other", 1}}, false},
    };
    for (const auto& c : cases) {
        auto group = Engine::Json::FromJson<GroupInfoPacket>(Group("g", c.members));
        EXPECT_EQ(group.IsMeOwner(), c.owner);
    }
    EXPECT_FALSE(GroupInfoPacket{}.IsMeOwner()); // no chat at all
}

TEST_F(GroupsScreen, TheListShowsMyGroupsThenTheTitleThenRecommendedGroupsWithoutMe) {
    // The player's own groups are held back so that the recommended ones arrive first, the order
    // in which rows could end up in the wrong place.
    engine.Http().When(HttpMethod::Get, "/api/v1/groups/user").Hold();
    Reply(HttpMethod::Get, "/api/v1/groups",
          List({Group("r1", {{"x", 1}}), Group("mine", {{"x", 1}, {"me", 2}}), Group("r2", {{"y", 1}})}));
    groups->RefreshGroups();
    engine.Step(3);
    // the recommended answer comes first
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"TITLE", "group r1 (recommended)", "group r2 (recommended)"}));
    // The late rows have to go in above the title that is already there; adding them at the end
    // would put them below the recommended groups.
    engine.Http().ReleaseHeld(200, Envelope(Engine::Json::Dump(List({Group("a", {{"me", 1}}), Group("b", {{"me", 2}})}))));
    engine.Step(3);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"group a", "group b", "TITLE", "group r1 (recommended)",
                                                    "group r2 (recommended)"}));
    EXPECT_FALSE(view->notJoinedAnyGroupText->IsActiveSelf());

    // two refreshes in one frame list each group once
    engine.Http().ClearScripts();
    // The old scripts are cleared first, otherwise the fetch of the player's groups could still
    // run into the hold.
    Reply(HttpMethod::Get, "/api/v1/groups/user", List({}));
    Reply(HttpMethod::Get, "/api/v1/groups", List({Group("r1", {{"x", 1}})}));
    // Both refreshes are answered with r1. If each simply added its rows, r1 would be listed
    // twice.
    groups->RefreshGroups();
    groups->RefreshGroups();
    engine.Step(3);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"TITLE", "group r1 (recommended)"}));

    // nothing at all: only the hint
    engine.Http().ClearScripts();
    Reply(HttpMethod::Get, "/api/v1/groups/user", List({}));
    Reply(HttpMethod::Get, "/api/v1/groups", List({}));
    groups->RefreshGroups();
    engine.Step(3);
    EXPECT_TRUE(ListRows().empty());
    EXPECT_TRUE(view->notJoinedAnyGroupText->IsActiveSelf());
}

TEST_F(GroupsScreen, TheGroupChatShowsOnlyItsOwnChatAndSendsTrimmedTexts) {
    engine.Http().When(HttpMethod::Get, "/api/v1/groups/g1").Hold();
    // Neither call waits for the answer, so the second finds the first fetch still running and
    // must not start another.
    groups->OpenGroupMain("g1");
    groups->OpenGroupMain("g1"); // a second tap while the fetch runs
    engine.Step(2);
    EXPECT_EQ(Count("/api/v1/groups/g1"), 1u);
    // The panel opens at once with its loading sign and does not wait for the group.
    ASSERT_NE(Chat(), nullptr);
    EXPECT_TRUE(Chat()->loadingPanel->IsActiveSelf());
    // while the group is unknown, nothing relayed is shown
    socket->Emit("chat-message", Message("early", "chat-g1", "x", "too early"));
    engine.Step();
    EXPECT_TRUE(ChatRows().empty());

    // The history comes newest first, C, then the system line, then A, and is shown oldest first.
    // It is scripted under the chat id, which the screen learns only from the group's answer.
    Reply(HttpMethod::Get, "/api/v1/chats/messages/chat-g1/user",
          Value{{"data", Value::array({Message("c", "chat-g1", "x", "C"), System("b", "chat-g1", 1, "x"),
                                       Message("a", "chat-g1", "me", "A")})}});
    engine.Http().ReleaseHeld(200, Envelope(Engine::Json::Dump(Group("g1", {{"me", 2}}))));
    engine.Step(3);
    EXPECT_EQ(groups->CurrentGroup.Id, "g1");
    // The early message is missing here too: it was not kept for later, and the rows come from the
    // fetched history.
    EXPECT_EQ(ChatRows(), (std::vector<std::string>{"A", "name-x joined the group", "C"}));
    EXPECT_EQ(Chat()->groupName->ShownText(), "group g1");

    // a message of another chat never shows; one of this chat does
    socket->Emit("chat-message", Message("other", "chat-elsewhere", "x", "not here"));
    socket->Emit("chat-message", Message("live", "chat-g1", "x", "<b>live</b>"));
    engine.Step();
    // The tags appear as typed, so a player's text is not taken as markup.
    EXPECT_EQ(ChatRows(), (std::vector<std::string>{"A", "name-x joined the group", "C", "<b>live</b>"}));

    // blanks send nothing and stay; a text goes trimmed, free, and the input empties at once
    engine.Http().When(HttpMethod::Post, "/api/v1/chats/messages/text");
    // Starts with three coins and ends with three, which shows that group messages cost nothing.
    WealthManager::Instance().SetCoins(3);
    Chat()->chatText->SetText("   ");
    Chat()->sendMessageBtn->OnClick().Invoke();
    engine.Step(2);
    EXPECT_EQ(Count("/api/v1/chats/messages/text", HttpMethod::Post), 0u);
    EXPECT_EQ(Chat()->chatText->Text(), "   ");
    Chat()->chatText->SetText("  hello all ");
    Chat()->sendMessageBtn->OnClick().Invoke();
    // Checked before the engine steps, so the input is emptied by the press itself and not by the
    // server's answer.
    EXPECT_EQ(Chat()->chatText->Text(), "");
    engine.Step(2);
    auto sent = engine.Http().RequestsTo("/api/v1/chats/messages/text");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(*sent[0].body, R"({"chatId":"chat-g1","text":"hello all"})");
    EXPECT_EQ(WealthManager::Instance().CurrentCoins(), 3);
}

TEST_F(GroupsScreen, TheInfoPanelGatesTheOwnersControlsAndReloadsWithoutOverlap) {
    // The owner stands second among the members, so the row order below can only come from moving
    // the owner to the front. Friend b is already a member, which leaves d as the only one to
    // invite.
    Reply(HttpMethod::Get, "/api/v1/groups/own", Group("own", {{"b", 2}, {"me", 1}, {"c", 2}}));
    Reply(HttpMethod::Get, "/api/v1/friends", Value::array({Friend("b"), Friend("d")}));
    // The controller is in the scene before the panel is opened; the view returned by Info()
    // appears only with OpenInfo.
    auto* info = Engine::Scenes::FindFirst<GroupInfoController>();
    info->OpenInfo("own");
    engine.Step(4);
    ASSERT_NE(Info(), nullptr);
    std::vector<std::string> rows;
    for (const auto& child : Info()->usersHolder->Children()) {
        if (child->IsDestroying() || !child->IsActiveSelf()) continue;
        if (auto* m = child->GetComponent<FriendInstanceView>()) rows.push_back("member " + m->Username());
        else if (auto* i = child->GetComponent<FriendInviteInstanceView>()) rows.push_back("invite " + i->usernameText->ShownText());
        else rows.push_back(child->Name());
    }
    // the owner right after the members' title; only the friend who is no member can be invited
    EXPECT_EQ(rows, (std::vector<std::string>{"usersTop", "membersTitle", "member name-me", "member name-b",
                                              "member name-c", "invitableMembersTitle", "invite name-d"}));
    EXPECT_TRUE(info->AmIModerator());
    EXPECT_TRUE(Info()->editInfoBtn->GameObject().IsActiveSelf());
    EXPECT_TRUE(Info()->openOptionsBtn->GameObject().IsActiveSelf());
    EXPECT_FALSE(Info()->joinBtn->GameObject().IsActiveSelf());

    // every 5 s the whole group comes again; a reload still unanswered blocks the next ones
    const size_t before = Count("/api/v1/groups/own");
    engine.Http().ClearScripts();
    engine.Http().When(HttpMethod::Get, "/api/v1/groups/own").Hold();
    // The reload due after 5 s is the one that gets held. The 11 s that follow would have room for
    // two more, yet the count stays at one above the start.
    engine.Advance(5.1);
    EXPECT_EQ(Count("/api/v1/groups/own"), before + 1);
    EXPECT_TRUE(Info()->loadingPanel->IsActiveSelf());
    engine.Advance(11);
    EXPECT_EQ(Count("/api/v1/groups/own"), before + 1);

    // a stranger's view: the join button, no owner's controls, no friend list asked for
    engine.Http().ReleaseHeld(200, Envelope(Engine::Json::Dump(Group("own", {{"me", 1}}))), "/api/v1/groups/own");
    info->Close();
    engine.Step(2);
    engine.Http().ClearScripts();
    Reply(HttpMethod::Get, "/api/v1/groups/other", Group("other", {{"x", 1}}));
    // Taken before the second opening, so an unchanged count shows that a player who is no member
    // causes no fetch of friends.
    const size_t friendFetches = Count("/api/v1/friends");
    info->OpenInfo("other");
    engine.Step(4);
    EXPECT_FALSE(info->AmIModerator());
    EXPECT_TRUE(Info()->joinBtn->GameObject().IsActiveSelf());
    EXPECT_FALSE(Info()->editInfoBtn->GameObject().IsActiveSelf());
    EXPECT_FALSE(Info()->openOptionsBtn->GameObject().IsActiveSelf());
    EXPECT_EQ(Count("/api/v1/friends"), friendFetches);

    // joining a private group is refused with its text
    Refuse(HttpMethod::Post, "/api/v1/groups/other/join", "groupIsPrivate", 403);
    Info()->joinBtn->OnClick().Invoke();
    engine.Step(3);
    EXPECT_EQ(PopupText(), Engine::L10n::Localization::GetString("Errors", "GROUP_IS_PRIVATE"));
    // The refusal shows its text in a popup and leaves the info panel open.
    EXPECT_NE(Info(), nullptr);

    // a reload after a failed opening asks for the group asked last
    info->Close();
    engine.Step(2);
    Refuse(HttpMethod::Get, "/api/v1/groups/broken", "groupNotFound", 404);
    info->OpenInfo("broken");
    engine.Step(3);
    // Counted after the failed opening, so the one extra fetch is the periodic reload, which keeps
    // going although no group was loaded.
    const size_t brokenFetches = Count("/api/v1/groups/broken");
    engine.Advance(5.1);
    EXPECT_EQ(Count("/api/v1/groups/broken"), brokenFetches + 1);
}

TEST_F(GroupsScreen, CreationChargesOnceAndGivesTheCoinsBackWhenTheServerRefuses) {
    Reply(HttpMethod::Get, "/api/v1/friends", Value::array({Friend("b")}));
    // Only one avatar is on offer and the test picks none, yet its id is in the body sent below:
    // it is chosen by default.
    Reply(HttpMethod::Get, "/api/v1/assets/user",
          Value::array({Value{{"id", "a30000000000000000000001"}, {"clientKey", "group_01"},
                              {"type", {{"id", 3}, {"name", "groupAvatar"}}}}}));
    engine.Http().When(HttpMethod::Post, "/api/v1/groups").Hold();
    // The server's record says 500 coins all along. This is the balance that the screen must come
    // back to after the refusal.
    Reply(HttpMethod::Get, "/api/v1/auth/me", Value{{"id", "me"}, {"username", "name-me"}, {"coins", 500}});
    WealthManager::Instance().SetCoins(500);
    groups->StartCreation();
    engine.Step(4);
    auto* creation = Engine::Scenes::FindFirst<GroupCreationView>();
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(creation->CreationCost(), 100);
    EXPECT_FALSE(creation->createBtn->IsInteractable());
    creation->nameField->SetText("   ");
    creation->descriptionField->SetText("about");
    // The state of the button is read after a frame has passed, so that it reflects the new text.
    engine.Step();
    EXPECT_FALSE(creation->createBtn->IsInteractable()) << "a blank name is empty";
    creation->nameField->SetText("  Club ");
    engine.Step();
    EXPECT_TRUE(creation->createBtn->IsInteractable());

    // a double tap: one charge, one request
    creation->createBtn->OnClick().Invoke();
    creation->createBtn->OnClick().Invoke();
    engine.Step(4);
    EXPECT_EQ(WealthManager::Instance().CurrentCoins(), 400);
    ASSERT_EQ(Count("/api/v1/groups", HttpMethod::Post), 1u);
    EXPECT_EQ(*engine.Http().RequestsTo("/api/v1/groups")[0].body,
              R"({"name":"Club","description":"about","avatarId":"a30000000000000000000001","isPrivate":false})");

    // the server refuses: the mirror follows its balance again, the limit's text shows, the panel stays
    const size_t records = Count("/api/v1/auth/me");
    engine.Http().ReleaseHeld(409, R"({"message":"groupLimitReached","data":null})", "/api/v1/groups");
    engine.Step(6);
    EXPECT_EQ(Count("/api/v1/auth/me"), records + 1);
    EXPECT_EQ(WealthManager::Instance().CurrentCoins(), 500);
    EXPECT_EQ(PopupText(), Engine::L10n::Localization::GetString("Errors", "GROUP_LIMIT_REACHED"));
    EXPECT_NE(Engine::Scenes::FindFirst<GroupCreationView>(), nullptr);
    // The pending state must end with the refusal, otherwise the guard against double taps would
    // block another try.
    EXPECT_FALSE(Engine::Scenes::FindFirst<GroupCreationController>()->IsPending());
}

namespace {
// The menu opens with a group chat saved by a friendly match.
struct GroupsScreenReopening : GroupsScreen {
    void SetUp() override {
        // Saved before the base SetUp, because that builds the screen and runs the first frame; a
        // key written afterwards would come too late for it.
        SaveManager::Set<std::string>("last_chat_group", "saved");
        GroupsScreen::SetUp();
    }
    // The saved group opens by itself at the start, so its group and history answers have to be
    // ready before the first frame.
    void BeforeStart() override {
        Reply(HttpMethod::Get, "/api/v1/groups/saved", Group("saved", {{"me", 1}, {"x", 2}}));
        Reply(HttpMethod::Get, "/api/v1/chats/messages/chat-saved/user", Value{{"data", Value::array()}});
    }
};
} // namespace

TEST_F(GroupsScreenReopening, TheSavedGroupChatOpensOnceAndTheOwnerConfirmsLeaving) {
    // The key is already gone after the first frame. Using it up at once is what keeps the same
    // chat from opening again at the next start.
    EXPECT_FALSE(SaveManager::HasKey("last_chat_group"));
    engine.Step(4);
    EXPECT_EQ(Count("/api/v1/groups/saved"), 1u);
    ASSERT_NE(Chat(), nullptr);
    EXPECT_EQ(Chat()->groupName->ShownText(), "group saved");

    // the owner is asked first; cancelling keeps the group, confirming leaves it and closes the chat
    engine.Http().When(HttpMethod::Post, "/api/v1/groups/saved/leave").Reply(200, Envelope("true"));
    // Leaving brings a reload of both lists, so their answers are prepared before the first press.
    Reply(HttpMethod::Get, "/api/v1/groups/user", List({}));
    Reply(HttpMethod::Get, "/api/v1/groups", List({}));
    // Presses the leave button and hands back the popup, or null if none came. The check inside is
    // EXPECT because ASSERT needs a function that returns nothing; the callers test the pointer
    // before using it.
    auto leave = [&] {
        Chat()->leaveGroupBtn->OnClick().Invoke();
        engine.Step(2);
        auto* confirm = Engine::Scenes::FindFirst<ConfirmPopup>();
        EXPECT_NE(confirm, nullptr);
        if (confirm) {
            EXPECT_EQ(confirm->infoText->ShownText(),
                      Engine::L10n::Localization::GetString("Group_UI", "REMOVE_GROUP_WARNING"));
        }
        return confirm;
    };
    if (auto* confirm = leave()) confirm->cancelBtn->OnClick().Invoke();
    engine.Step(3);
    // Cancelling has sent nothing, so the single leave request counted later belongs to the
    // confirmation.
    EXPECT_EQ(Count("/api/v1/groups/saved/leave", HttpMethod::Post), 0u);
    if (auto* confirm = leave()) confirm->confirmBtn->OnClick().Invoke();
    engine.Step(4);
    EXPECT_EQ(Count("/api/v1/groups/saved/leave", HttpMethod::Post), 1u);
    EXPECT_EQ(Chat(), nullptr);
    // The count runs over the whole test so far: neither the start nor the cancelled question
    // fetched the list, only the confirmed leaving did.
    EXPECT_EQ(Count("/api/v1/groups/user"), 1u);

    // a member leaves without a question
    Reply(HttpMethod::Get, "/api/v1/groups/joined", Group("joined", {{"x", 1}, {"me", 2}}));
    Reply(HttpMethod::Get, "/api/v1/chats/messages/chat-joined/user", Value{{"data", Value::array()}});
    engine.Http().When(HttpMethod::Post, "/api/v1/groups/joined/leave").Reply(200, Envelope("true"));
    groups->OpenGroupMain("joined");
    engine.Step(4);
    ASSERT_NE(Chat(), nullptr);
    Chat()->leaveGroupBtn->OnClick().Invoke();
    engine.Step(4);
    EXPECT_EQ(Count("/api/v1/groups/joined/leave", HttpMethod::Post), 1u);
    EXPECT_EQ(Chat(), nullptr);
}
