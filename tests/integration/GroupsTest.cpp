#include "AppHarness.h"
#include "Players.h"
#include "account/WealthManager.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/InfoPopup.h"
#include "foundation/TabManager.h"
#include "social/GroupCreationController.h"
#include "social/GroupCreationView.h"
#include "social/GroupInfoController.h"
#include "social/GroupInfoView.h"
#include "social/GroupInstanceView.h"
#include "social/GroupMainView.h"
#include "social/GroupsController.h"
#include "social/MessageInstanceView.h"

#include <gtest/gtest.h>

using Engine::Net::HttpMethod;
using Engine::Json::Value;

namespace {

// Creates the account on the server directly, without the app's registration. A field missing from
// the answer becomes an empty string instead of throwing.
Players::Account Make(const std::string& name, int coins = 1000) {
    auto made = AppHarness::StandInCall("POST", "/__test/users",
                                        Engine::Json::Dump(Value{{"username", name}, {"coins", coins}}));
    return {made["user"].value("id", ""), made.value("token", ""), made.value("refreshToken", "")};
}

// Calls the API as the given account, outside the app. A null body is sent as an empty string, not
// as the JSON text "null".
Value Rest(const Players::Account& who, HttpMethod method, const std::string& path, const Value& body = nullptr) {
    return Players::AuthorisedCall(who.token, method, path, body.is_null() ? "" : Engine::Json::Dump(body));
}

// The balance the server holds, to compare with the app's own mirror. A missing coins field gives
// -1, which equals no balance expected here.
int ServerCoins(const Players::Account& a) {
    return Rest(a, HttpMethod::Get, "/api/v1/auth/me")["data"].value("coins", -1);
}

std::string ErrorText(const char* key) {
    return Engine::L10n::Localization::GetString("Errors", key);
}

// The text of the newest info popup still shown; empty when none.
std::string PopupText() {
    // Popups already being destroyed are skipped, so a closed message can't satisfy a later wait.
    // With several left, the last one found wins.
    std::string text;
    for (auto* popup : Engine::Scenes::FindAll<InfoPopup>())
        if (!popup->GameObject().IsDestroying()) text = popup->infoText->ShownText();
    return text;
}

// Needed between two steps that expect the same text: the popup of the first would otherwise
// satisfy the wait of the second at once.
void CloseInfoPopups() {
    for (auto* popup : Engine::Scenes::FindAll<InfoPopup>()) popup->Close();
}

// Finds a group's row by its exact shown name, or null while there is none, so it can be polled
// while the list loads.
GroupInstanceView* Row(const std::string& name) {
    for (auto* row : Engine::Scenes::FindAll<GroupInstanceView>())
        if (!row->GameObject().IsDestroying() && row->groupName->ShownText() == name) return row;
    return nullptr;
}

// The shown messages of the group chat; empty also when no chat view exists, which lets a wait
// poll it from the start.
std::vector<std::string> ChatTexts() {
    std::vector<std::string> out;
    if (auto* chat = Engine::Scenes::FindFirst<GroupMainView>())
        for (auto* row : chat->chatsHolder->GetComponentsInChildren<MessageInstanceView>())
            out.push_back(row->messageText->ShownText());
    return out;
}

} // namespace

TEST(GroupsIntegration, AMemberIsRefusedTheOwnersRightsAndCreationChargesAsTheServerDoes) {
    AppHarness::StandInCall("POST", "/__test/reset", "");
    const auto owner = Make("grpOwner");
    const auto me = Make("grpMember");
    const auto other = Make("grpOther");
    auto made = Rest(owner, HttpMethod::Post, "/api/v1/groups",
                     {{"name", "Owners club"}, {"description", "d"}, {"avatarId", "a30000000000000000000001"},
                      {"isPrivate", true}});
    const std::string groupId = made["data"].value("id", "");
    ASSERT_FALSE(groupId.empty()) << made.dump();
    // Nothing accepts the invite later, so it alone has to put the private group into the member's
    // list.
    for (const auto* who : {&me, &other})
        Rest(owner, HttpMethod::Post, "/api/v1/groups/" + groupId + "/invite", {{"userId", who->id}});

    AppHarness app;
    ASSERT_TRUE(Players::OpenMenuAs(app, me)) << AppHarness::Scene();
    // The mirror must hold the server's 1000 before anything is spent, as the later checks of 900
    // and 1000 build on it.
    ASSERT_TRUE(app.RunUntil([] { return WealthManager::Instance().CurrentCoins() == 1000; }));
    Engine::Scenes::FindFirst<TabManager>()->SelectTab(1);
    ASSERT_TRUE(app.RunUntil([] { return Row("Owners club") != nullptr; }));

    // the chat of the group; a direct message from the owner never shows in it
    Row("Owners club")->GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
    ASSERT_TRUE(app.RunUntil([] {
        auto* chat = Engine::Scenes::FindFirst<GroupMainView>();
        return chat && !chat->loadingPanel->IsActiveSelf();
    }));
    // The direct message goes out before the group's one. Once "to all" has arrived, the private
    // line has had its chance to show up wrongly.
    auto dm = Rest(owner, HttpMethod::Post, "/api/v1/chats/dm", {{"userId", me.id}});
    Rest(owner, HttpMethod::Post, "/api/v1/chats/messages/text", {{"chatId", dm["data"]["id"]}, {"text", "private"}});
    auto group = Rest(owner, HttpMethod::Get, "/api/v1/groups/" + groupId);
    Rest(owner, HttpMethod::Post, "/api/v1/chats/messages/text", {{"chatId", group["data"]["chat"]["id"]}, {"text", "to all"}});
    ASSERT_TRUE(app.RunUntil([] { return !ChatTexts().empty(); }));
    // The condition is never true, so this simply runs the app for the whole time given and lets a
    // stray line arrive.
    app.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(ChatTexts(), std::vector<std::string>{"to all"});

    // the info panel of a member: no owner's controls
    auto* info = Engine::Scenes::FindFirst<GroupInfoController>();
    info->OpenInfo(groupId);
    ASSERT_TRUE(app.RunUntil([&] { return info->View() && !info->View()->loadingPanel->IsActiveSelf(); }));
    EXPECT_FALSE(info->AmIModerator());
    EXPECT_FALSE(info->View()->editInfoBtn->GameObject().IsActiveSelf());
    EXPECT_FALSE(info->View()->openOptionsBtn->GameObject().IsActiveSelf());
    EXPECT_FALSE(info->View()->joinBtn->GameObject().IsActiveSelf());

    // a kick and an edit sent anyway: the server refuses them and the player is told
    info->KickUser("grpOther");
    ASSERT_TRUE(app.RunUntil([] { return PopupText() == ErrorText("GROUP_FORBIDDEN"); })) << PopupText();
    CloseInfoPopups();
    auto* creation = Engine::Scenes::FindFirst<GroupCreationController>();
    Game::Network::Rest::Services::Group::Models::CreateGroupPacket edit;
    edit.Name = "Mine now";
    edit.Description = "d";
    edit.Avatar = "a30000000000000000000001";
    creation->UpdateGroup(groupId, edit, {});
    ASSERT_TRUE(app.RunUntil([] { return PopupText() == ErrorText("GROUP_FORBIDDEN"); })) << PopupText();
    CloseInfoPopups();
    // Read through the owner's account, so it is the server's name for the group and not what the
    // app shows.
    EXPECT_EQ(Rest(owner, HttpMethod::Get, "/api/v1/groups/" + groupId)["data"].value("name", ""), "Owners club");
    // Exactly one kick by this player was logged, so the refusal was not followed by a retry.
    EXPECT_EQ(Players::CountRequests("POST", "/api/v1/groups/" + groupId + "/kick", me.id), 1);
    info->Close();

    // creation: a refused one gives the coins back, a double tap charges once
    auto createWith = [&](const std::string& name, int taps) {
        auto* groups = Engine::Scenes::FindFirst<GroupsController>();
        groups->StartCreation();
        EXPECT_TRUE(app.RunUntil([&] { return creation->View() && !creation->IsPending(); }));
        auto* panel = creation->View();
        panel->nameField->SetText(name);
        panel->descriptionField->SetText("about it");
        app.RunUntil([] { return false; }, 0.05);
        // No frame runs between the taps, so a second one comes while the first request is still
        // unanswered.
        for (int i = 0; i < taps; ++i) panel->createBtn->OnClick().Invoke();
    };
    // The failure has to be used up by the first creation, since the next one must succeed.
    AppHarness::StandInCall("POST", "/__test/inject", R"({"method":"POST","path":"/api/v1/groups","status":500})");
    createWith("Refused", 1);
    // The price of 100 leaves the mirror at the tap, 1000 - 100 = 900, and comes back when the
    // refusal is handled.
    EXPECT_EQ(WealthManager::Instance().CurrentCoins(), 900);
    ASSERT_TRUE(app.RunUntil([] { return WealthManager::Instance().CurrentCoins() == 1000; }));
    EXPECT_EQ(ServerCoins(me), 1000);
    creation->View()->GetComponent<BasePopup>()->Close();

    createWith("Made once", 2);
    ASSERT_TRUE(app.RunUntil([] { return Engine::Scenes::FindFirst<GroupMainView>() && Row("Made once"); }));
    // Gives a second request from the double tap time to reach the log before the requests are
    // counted.
    app.RunUntil([] { return false; }, 0.3);
    // the owner's, the refused one and this one
    EXPECT_EQ(Players::CountRequests("POST", "/api/v1/groups"), 3);
    EXPECT_EQ(ServerCoins(me), 900);
    EXPECT_EQ(WealthManager::Instance().CurrentCoins(), 900);

    // the group limit: its text, and the mirror follows the server again
    AppHarness::StandInCall("POST", "/__test/config", R"({"settings":{"defaultGroupLimit":2}})");
    createWith("One too many", 1);
    ASSERT_TRUE(app.RunUntil([] { return PopupText() == ErrorText("GROUP_LIMIT_REACHED"); })) << PopupText();
    // The tap takes the mirror from 900 to 800, and the refusal has to bring it back to the
    // server's 900.
    ASSERT_TRUE(app.RunUntil([] { return WealthManager::Instance().CurrentCoins() == 900; }));
    EXPECT_EQ(ServerCoins(me), 900);
    AppHarness::StandInCall("POST", "/__test/config", R"({"settings":{"defaultGroupLimit":3}})");
}
