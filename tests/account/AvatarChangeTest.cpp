/*
 * Works the avatar and frame pickers through the UI, from opening them to the profile request and
 * the redrawn widgets. A picker fills its grid from the server's asset list, and on submit raises
 * the chosen item to whoever subscribed; the profile answers by saving it, a group screen by
 * keeping it. The server's side is the account and profile JSON, which a test edits and then
 * scripts again so that the reload returns the change. Later tests cover subscriptions that
 * outlive a picker and lists that arrive too late.
 */
#include "AccountWorld.h"
#include "account/AvatarView.h"
#include "account/ChangeAvatar.h"
#include "account/ChangeAvatarFrameController.h"
#include "account/ChangeAvatarFrameView.h"
#include "account/ChangeAvatarView.h"
#include "account/PlayerProfileController.h"
#include "account/SelectAvatarFrameView.h"
#include "account/SelectAvatarView.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"

namespace {
using namespace AccountTesting;

struct AvatarChangeTest : AccountWorld {
    // Holds all profile changes sent so far in the test, in the order they went out.
    std::vector<Engine::Testing::RecordedRequest> Patches() {
        return Sent(HttpMethod::Patch, "/api/v1/users/profile");
    }
    AvatarView& PanelAvatar() { return *ui.Get("profilePanel/info/avatarView")->GetComponent<AvatarView>(); }
    AvatarView& HeaderAvatar() { return *ui.Get("accountHeader/avatarView")->GetComponent<AvatarView>(); }
    // Null once the picker is closed, and a different object after another Show, so it is asked
    // for each time instead of being kept.
    ChangeAvatarView* Picker() { return ChangeAvatar::Instance().View(); }
    ChangeAvatarFrameView* FramePicker() { return ChangeAvatarFrameController::Instance().View(); }
    // Follows the order of the grid, so a comparison checks the sorting as well as the content.
    std::vector<std::string> CellKeys() {
        std::vector<std::string> keys;
        for (auto& c : Picker()->Instances())
            keys.push_back(c->Packet->ClientKey);
        return keys;
    }
    // From the profile: customise, then the avatar (or frame) button of the chooser; waits for the grid.
    void OpenPicker(bool frame = false) {
        ui.Click("profilePanel/info/customizeAvatarBtn");
        ui.Click(frame ? "SelectAvatarPartView/customizeAvatarFrameBtn"
                       : "SelectAvatarPartView/customizeAvatarBtn");
        // The grid stays empty until the asset list has been answered, so its first cell is the
        // sign that the picker is ready. A test that expects an empty grid cannot open it this
        // way.
        ASSERT_TRUE(engine.RunUntil(
            [&] { return frame ? !FramePicker()->Instances().empty() : !Picker()->Instances().empty(); }, 3))
            << ui.Dump();
        // Gives the chooser one step to disappear before it is checked.
        engine.Step();
        EXPECT_FALSE(ui.IsShown("SelectAvatarPartView"));
    }
    // Finds the cell by its item's key and clicks that very object. A key that is not in the grid
    // is reported as a failure.
    void ClickCell(const std::string& key) {
        for (auto& c : Picker()->Instances())
            if (c->Packet->ClientKey == key)
                return ui.Click(Engine::Ref<Engine::SceneObject>(c->GameObject()));
        ADD_FAILURE() << "no cell " << key;
    }
};
} // namespace

TEST_F(AvatarChangeTest, PickerMarksTheCurrentAvatarAndListsWhatTheServerOffersInCatalogueOrder) {
    OpenMenu();
    // The offer is out of order on purpose and includes avatar_99, which the catalogue does not
    // know. That one is dropped and the rest come out as 02, 04, 09.
    Json offered = Json::array(
        {Asset(AvatarId(9), "avatar_09", 1, "avatar"), Asset(AvatarId(2), "avatar_02", 1, "avatar"),
         Asset("zz", "avatar_99", 1, "avatar"), Asset(AvatarId(4), "avatar_04", 1, "avatar")});
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Reply(200, Ok(offered));
    OpenPicker();
    EXPECT_EQ(CellKeys(), (std::vector<std::string>{"avatar_02", "avatar_04", "avatar_09"}));
    // Compares item references: the preview is the same catalogue item the panel shows, not just
    // one with an equal key.
    EXPECT_EQ(Picker()->PreviewItem(), PanelAvatar().CurrentAvatar);
    // Counted over the whole grid, so a second marked cell fails the test as well as a missing
    // one.
    int marked = 0;
    for (auto& c : Picker()->Instances())
        if (c->selectionIndicator->IsActiveSelf()) {
            ++marked;
            EXPECT_EQ(c->Packet->ClientKey, "avatar_02");
        }
    EXPECT_EQ(marked, 1);
    // confirming the current avatar closes the picker and sends nothing
    ui.Click("ChangeAvatarView/submitBtn");
    engine.Step(3);
    EXPECT_FALSE(ui.IsShown("ChangeAvatarView"));
    EXPECT_TRUE(Patches().empty());
}

TEST_F(AvatarChangeTest, ChosenAvatarIsSavedAndShownByEveryAvatarWidget) {
    OpenMenu();
    OpenPicker();
    ClickCell("avatar_07");
    // the server saves it and the reload brings it back
    account["userProfile"]["avatar"] = Asset(AvatarId(7), "avatar_07", 1, "avatar");
    // Account and profile are separate documents, so both get the new avatar; otherwise the reload
    // could bring the old one back into some of the widgets.
    profile["userProfile"]["avatar"] = account["userProfile"]["avatar"];
    engine.Http().When(HttpMethod::Patch, "/api/v1/users/profile").Reply(200, Ok(account));
    // Scripts the replies from the edited JSON, so it has to follow the edits and come before the
    // submit that triggers the reload.
    ScriptServer();
    ui.Click("ChangeAvatarView/submitBtn");
    ASSERT_TRUE(engine.RunUntil([&] { return PanelAvatar().avatar->Sprite() == "avatar_07"; }, 3))
        << ui.Dump();
    EXPECT_FALSE(ui.IsShown("ChangeAvatarView"));
    ASSERT_EQ(Patches().size(), 1u);
    // The request carries the server's id, not the catalogue key: avatar_07 is looked up in the
    // asset list and becomes AvatarId(7). The frame is not sent along.
    EXPECT_EQ(Patches()[0].body.value_or(""), "{\"avatarId\":\"" + AvatarId(7) + "\"}");
    EXPECT_EQ(HeaderAvatar().avatar->Sprite(), "avatar_07");
    auto* controller = Engine::Scenes::FindFirst<PlayerProfileController>();
    EXPECT_EQ(controller->CurrentProfile()->Details.Avatar.ClientKey, "avatar_07");
    // the own-profile popup shows it as well
    ui.Click("accountHeader/avatarView");
    // The popup loads before it shows anything, so its avatar is read only once the controller has
    // finished opening.
    ASSERT_TRUE(engine.RunUntil([&] { return !controller->IsOpening(); }, 3));
    EXPECT_EQ(ui.Get("PlayerProfileView/info/avatarView")->GetComponent<AvatarView>()->avatar->Sprite(),
              "avatar_07");
}

TEST_F(AvatarChangeTest, ChosenFrameIsSavedWithItsOwnKey) {
    OpenMenu();
    OpenPicker(true);
    const auto& cells = FramePicker()->Instances();
    // Guards the index used next. The cells follow the catalogue from cover_01, so index 4 is the
    // fifth frame.
    ASSERT_EQ(cells.size(), 6u);
    ui.Click(Engine::Ref<Engine::SceneObject>(cells[4]->GameObject())); // cover_05
    account["userProfile"]["avatarCover"] = Asset(CoverId(5), "cover_05", 2, "avatarCover");
    profile["userProfile"]["avatarCover"] = account["userProfile"]["avatarCover"];
    engine.Http().When(HttpMethod::Patch, "/api/v1/users/profile").Reply(200, Ok(account));
    ScriptServer();
    ui.Click("ChangeAvatarFrameView/submitBtn");
    ASSERT_TRUE(engine.RunUntil([&] { return HeaderAvatar().cover->Sprite() == "cover_05"; }, 3));
    // Only the frame's field is in the body, so saving a frame cannot overwrite the avatar.
    EXPECT_EQ(Patches().at(0).body.value_or(""), "{\"avatarCoverId\":\"" + CoverId(5) + "\"}");
    EXPECT_EQ(PanelAvatar().cover->Sprite(), "cover_05");
}

TEST_F(AvatarChangeTest, AnItemTheServerNoLongerListsSendsNothing) {
    OpenMenu();
    OpenPicker();
    ClickCell("avatar_11");
    // The list is replaced while the picker is open. Submitting asks for it again to find the id,
    // and avatar_11, which was on offer when the grid was filled, is now missing.
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/assets/user")
        .Reply(200, Ok(Json::array({Asset("1", "avatar_01", 1, "avatar")})));
    // Opening the menu has already loaded the account, so the absence of a further reload is shown
    // by an unchanged count.
    const size_t reloads = Sent(HttpMethod::Get, "/api/v1/auth/me").size();
    ui.Click("ChangeAvatarView/submitBtn");
    engine.Step(5);
    EXPECT_TRUE(Patches().empty());
    EXPECT_TRUE(engine.LogContains("AvatarsSO:: GetAvatarServerId:: avatar_11 is not defined on server"));
    EXPECT_EQ(Sent(HttpMethod::Get, "/api/v1/auth/me").size(), reloads);
}

TEST_F(AvatarChangeTest, APickerClosedByTheBackKeyLeavesNoSubscriptionBehind) {
    OpenMenu();
    OpenPicker();
    ui.PressBack();
    engine.Step();
    EXPECT_FALSE(ui.IsShown("ChangeAvatarView"));
    // Closing by the back key has to drop the subscription just as a submit does. A leftover one
    // would handle the next pick a second time.
    EXPECT_FALSE(ChangeAvatar::Instance().OnSelectAvatar.HasSubscribers());
    OpenPicker();
    ClickCell("avatar_05");
    engine.Http().When(HttpMethod::Patch, "/api/v1/users/profile").Reply(200, Ok(account));
    ui.Click("ChangeAvatarView/submitBtn");
    engine.Step(5);
    // One pick after two openings gives one request; with a handler left from the first opening
    // there would be two.
    EXPECT_EQ(Patches().size(), 1u);
}

TEST_F(AvatarChangeTest, AfterTheProfileIsGoneAGroupPickSendsNoProfileChange) {
    OpenMenu();
    OpenPicker();
    ClickCell("avatar_05");
    // the menu goes away with the picker's opener
    Engine::Scenes::LoadNow("Other");
    // Lets the objects of the old scene go away, which is when the profile's subscription is
    // expected to end.
    engine.Step(2);
    EXPECT_FALSE(ChangeAvatar::Instance().OnSelectAvatar.HasSubscribers());
    // a group screen's pick
    AvatarItemRef picked;
    // Stands in for a group screen: the picker is shared, and its user is whoever has subscribed
    // at the moment of the pick.
    ChangeAvatar::Instance().OnSelectAvatar.Add([&](AvatarItemRef item) { picked = item; });
    // The first argument selects the group catalogue, and null means that there is no current item
    // to mark.
    ChangeAvatar::Instance().Show(true, nullptr);
    ASSERT_TRUE(engine.RunUntil([&] { return !Picker()->Instances().empty(); }, 3));
    EXPECT_EQ(Picker()->Instances().size(), 8u);
    EXPECT_EQ(Picker()->Instances()[0]->Packet, DataHolder::Instance().GroupAvatarSO()->avatars[0]);
    // The third cell of the group grid, index 2, is group_03.
    ui.Click(Engine::Ref<Engine::SceneObject>(Picker()->Instances()[2]->GameObject()));
    ui.Click("ChangeAvatarView/submitBtn");
    engine.Step(3);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->ClientKey, "group_03");
    EXPECT_TRUE(Patches().empty());
    // the picker stays open: closing is the opener's job; nothing marked does nothing
    EXPECT_TRUE(ui.IsShown("ChangeAvatarView"));
}

TEST_F(AvatarChangeTest, AFailedListLeavesAnEmptyGridAndNothingMarked) {
    // Only the game is booted and the menu stays closed, so the counter below is the subscriber
    // under test.
    Boot();
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Reply(500, Refused("internalError"));
    int raised = 0;
    ChangeAvatar::Instance().OnSelectAvatar.Add([&](AvatarItemRef) { ++raised; });
    // A current avatar is given, yet with no cell to mark it the preview stays empty and submit
    // has nothing to raise.
    ChangeAvatar::Instance().Show(false, DataHolder::Instance().AvatarSO()->avatars[3]);
    engine.Step(5);
    EXPECT_TRUE(Picker()->Instances().empty());
    EXPECT_FALSE(Picker()->PreviewItem());
    ui.Click("ChangeAvatarView/submitBtn");
    EXPECT_EQ(raised, 0);
    // a list that arrives after its picker closed is dropped
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Hold();
    ChangeAvatar::Instance().Show(false, nullptr);
    ChangeAvatar::Instance().Close();
    // Lets the request go out and the closed picker go away before the held answer is released.
    engine.Step();
    engine.Http().ReleaseHeld(200, Ok(AllAssets()));
    engine.Step(3);
    EXPECT_EQ(ChangeAvatar::Instance().View(), nullptr);
}

TEST_F(AvatarChangeTest, AFrameWithALocalisedEntryFollowsTheLanguageInItsCell) {
    Boot();
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Reply(200, Ok(AllAssets()));
    ChangeAvatarFrameController::Instance().Show(nullptr);
    ASSERT_TRUE(engine.RunUntil([&] { return FramePicker()->Instances().size() == 6u; }, 3));
    // The cells exist before a localised picture has been resolved, so a little more time is
    // given.
    engine.Step(2);
    auto sprite = [&](int i) { return FramePicker()->Instances()[i]->avatarFrame->Sprite(); };
    EXPECT_EQ(sprite(0), "cover_01");
    // Only the sixth frame has localised pictures. Its sprite name takes the locale as a suffix,
    // while cover_01 keeps its name in both languages.
    EXPECT_EQ(sprite(5), "cover_06_en");
    // The picker stays open, so the cell has to change its picture in place.
    Engine::L10n::Localization::SetSelectedLocale("fa");
    engine.Step(2);
    EXPECT_EQ(sprite(5), "cover_06_fa");
    EXPECT_EQ(sprite(0), "cover_01");
}

TEST_F(AvatarChangeTest, AListForAPickerReplacedMeanwhileIsDropped) {
    Boot();
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Hold();
    ChangeAvatar::Instance().Show(false, nullptr);
    // Kept as a Ref so that it can be asked later whether the first picker still exists.
    const Engine::Ref<ChangeAvatarView> first(*Picker());
    ChangeAvatar::Instance().Show(false, nullptr);
    ASSERT_NE(first.Get(), Picker());
    engine.Step();
    engine.Http().ReleaseHeld(200, Ok(AllAssets()));
    engine.Step(3);
    // The replaced picker is still alive here, so its empty grid shows that the late list was
    // dropped and did not simply lose its target.
    ASSERT_TRUE(first.Get());
    EXPECT_TRUE(first->Instances().empty());
    EXPECT_FALSE(Picker()->Instances().empty());
}

TEST_F(AvatarChangeTest, PickerCellsAreNamedAfterTheirKeyAndTheScreenNamesThePictures) {
    OpenMenu();
    OpenPicker();
    // a cell is tapped by its catalogue key, as a script would
    ui.Click("avatar_07");
    engine.Step();
    EXPECT_EQ(Picker()->PreviewItem()->ClientKey, "avatar_07");
    const std::string screen = Engine::Ui::UiTree::Dump();
    EXPECT_NE(screen.find("avatar_07 [button"), std::string::npos) << screen;
    EXPECT_NE(screen.find("avatar [image avatar_07]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("mark [image checkmark]"), std::string::npos) << screen; // the selected cell only
    // The first and the last match are at the same place, so the text occurs exactly once and a
    // single cell is marked.
    EXPECT_EQ(screen.find("mark [image checkmark]"), screen.rfind("mark [image checkmark]")) << screen;
    // the profile's own avatar widget names its avatar and its frame
    EXPECT_NE(screen.find("[image " + PanelAvatar().avatar->Sprite() + "]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[image " + PanelAvatar().cover->Sprite() + "]"), std::string::npos) << screen;
}
