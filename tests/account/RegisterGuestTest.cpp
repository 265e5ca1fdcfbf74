/*
 * Exercises the guest registration page of the login scene: its form, the avatar and frame it
 * shows, the avatar picker and the request it sends. StartAtLogin brings the app to the page, with
 * the fixture's asset list unless a test passes its own; a test then scripts the answer to
 * REGISTER, fills the form, clicks submit and steps the engine. The first avatar is random, so
 * expectations are derived from the one shown. Client keys such as avatar_01 name items in the
 * catalogue, while the request carries server ids such as a1.
 */
#include "account/RegisterGuest.h"
#include "LoginFixture.h"
#include "account/ChangeAvatar.h"
#include "account/ChangeAvatarView.h"
#include "account/SelectAvatarView.h"
#include "engine/json/Json.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "foundation/DataHolder.h"

using namespace Engine;
using Game::Network::Rest::ServiceHandler;
using Net::HttpMethod::Post;

namespace {
constexpr const char* REGISTER = "/api/v1/auth/register-guest";
constexpr const char* AVATAR_PICTURE = "Login/registerGuest/registerPage/avatar/avatar";
constexpr const char* COVER_PICTURE = "Login/registerGuest/registerPage/avatar/cover";

// The server ids of the fixture's listed avatars.
std::string ServerIdOf(const AvatarItemRef& item) {
    // The results for a missing or unlisted avatar start with a bracket, which the real ids do
    // not; the first test relies on this when it looks at the first character only.
    if (!item) return "(none)";
    if (item->ClientKey == "avatar_01") return "a1";
    if (item->ClientKey == "avatar_02") return "a2";
    return "(unlisted " + item->ClientKey + ")";
}

struct RegisterGuestTest : LoginFixture {
    // Looked up in the loaded scene at each call, so neither this nor View may be used once the
    // login scene has been left.
    RegisterGuest& Guest() { return *Scenes::FindFirst<RegisterGuest>(); }
    RegisterGuestView& View() { return *Guest().View(); }
    // A null gender leaves the toggles as they are, so a test that reuses the form has to switch
    // them off itself.
    void Fill(const std::string& name, const char* gender) {
        ui->Type("usernameField", name);
        if (gender) ui->SetToggle(gender, true);
    }
    // Dereferences the parsed result, so a registration with a JSON body must have been sent
    // before.
    Json::Value SentBody() { return *Json::TryParse(LastBody(REGISTER)); }
    static std::shared_ptr<const AvatarsSO> Catalogue() { return DataHolder::Instance().AvatarSO(); }
    std::string Picture(const char* path) { return ui->Get(path)->GetComponent<Ui::Image>()->Sprite(); }
    // Null while no picker is open, which the tests use to see that it has closed.
    ChangeAvatarView* Picker() { return ChangeAvatar::Instance().View(); }
    // Opens the picker from the form and waits for its grid.
    ChangeAvatarView& OpenPicker() {
        ui->Click("changeAvatarBtn");
        engine.Step(3);
        EXPECT_TRUE(Picker() && !Picker()->Instances().empty()) << ui->Dump();
        return *Picker();
    }
    // The picker's cell of another avatar than the one shown.
    SelectAvatarView* OtherCell(ChangeAvatarView& picker) {
        // The avatar shown is random, so a test cannot name the other one in advance. Null comes
        // back if the grid holds nothing but the shown avatar.
        for (auto& cell : picker.Instances())
            if (cell->Packet != View().SelectedAvatar()) return cell.Get();
        return nullptr;
    }
    // Shared by the tests whose asset list lacks an avatar or a frame. Name and gender are valid,
    // so only the missing picture can be what stops the registration.
    void ExpectNothingToRegisterWith(const char* assets) {
        StartAtLogin(assets);
        EXPECT_FALSE(ui->IsShown("Login/registerGuest/registerPage/avatar"));
        EXPECT_FALSE(View().SelectedAvatar());
        Fill("player1", "MALE");
        // The check is on what was sent, not on the button's state: no request may go out,
        // whatever the click does.
        ui->TryClick("submitBtn");
        engine.Step(2);
        EXPECT_TRUE(engine.Http().RequestsTo(REGISTER).empty());
        EXPECT_EQ(Scene(), "Login");
    }
};
} // namespace

TEST_F(RegisterGuestTest, StartsEmptyWithBothGendersOffAndARandomAvatarWithTheDefaultFrame) {
    StartAtLogin();
    EXPECT_EQ(ui->TextOf("usernameField"), "");
    EXPECT_FALSE(ui->Get("MALE")->GetComponent<Ui::Toggle>()->IsOn());
    EXPECT_FALSE(ui->Get("FEMALE")->GetComponent<Ui::Toggle>()->IsOn());
    EXPECT_FALSE(ui->IsInteractable("submitBtn"));
    // avatars, then frames: one list each
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/assets/user").size(), 2u);
    EXPECT_TRUE(ui->IsShown("Login/registerGuest/registerPage/avatar"));
    ASSERT_TRUE(View().SelectedAvatar());
    EXPECT_NE(ServerIdOf(View().SelectedAvatar())[0], '('); // one of the listed avatars
    // The shown item is the catalogue's own; the server's list only decides which items may be
    // chosen.
    EXPECT_EQ(View().SelectedAvatar(), Catalogue()->GetAvatar(View().SelectedAvatar()->ClientKey));
    EXPECT_EQ(View().SelectedAvatarCover(), Catalogue()->GetDefaultAvatarCover());
    EXPECT_EQ(Picture(AVATAR_PICTURE), View().SelectedAvatar()->Sprite);
    EXPECT_EQ(Picture(COVER_PICTURE), "cover_01");
}

// The length is taken after the blanks at both ends are removed: "  abcde  " has nine characters,
// but five remain and it is refused, while "  abcdef  " keeps six and passes. A length of 6 or 12
// is accepted, 5 or 13 is not.
TEST_F(RegisterGuestTest, SubmitNeedsSixToTwelveCharactersWithoutTheBlanksAndAGender) {
    StartAtLogin();
    struct Case {
        const char* name;
        const char* gender;
        bool submittable;
    } cases[] = {
        {"abcde", "MALE", false},         // 5
        {"abcdef", "MALE", true},         // 6
        {"abcdefghijkl", "FEMALE", true}, // 12
        {"abcdefghijklm", "MALE", false}, // 13
        {"  abcde  ", "MALE", false},     // the blanks do not count
        {"  abcdef  ", "FEMALE", true},
        {"\u0639\u0644\u06CC\u0631\u0636\u0627", "MALE", true}, // six Persian letters (12 bytes)
        {"\u200Cabcde", "MALE", true},                          // a zero-width non-joiner is no blank
        {"abcde\u00A0", "MALE", false},                         // a no-break space is
        {"abcdef", nullptr, false},
    };
    for (const auto& c : cases) {
        ui->Get("usernameField")->GetComponent<Ui::InputField>()->SetText("");
        // Without this, MALE would still be on from the case before the last one, and "abcdef"
        // with no gender would be submittable.
        View().genderToggles->SetAllTogglesOff();
        Fill(c.name, c.gender);
        EXPECT_EQ(ui->IsInteractable("submitBtn"), c.submittable) << c.name;
    }
}

TEST_F(RegisterGuestTest, SendsTheTrimmedNameTheGenderAndTheServerIdsOfAvatarAndFrame) {
    StartAtLogin();
    struct Case {
        const char* toggle;
        const char* gender;
    } cases[] = {{"FEMALE", "F"}, {"MALE", "M"}};
    for (const auto& c : cases) {
        // A refusal keeps the app on the login scene, so the second case can use the same form.
        engine.Http().When(Post, REGISTER).Reply(409, Error("usernameAlreadyExists"));
        ui->Get("usernameField")->GetComponent<Ui::InputField>()->SetText("");
        // The toggles are not cleared between the cases: turning on MALE must turn off FEMALE, or
        // the second body could not be relied on to say M.
        Fill("  player1  ", c.toggle);
        ui->Click("submitBtn");
        engine.Step(3);
        auto body = SentBody();
        EXPECT_EQ(body["username"], "player1");
        EXPECT_EQ(body["gender"], c.gender);
        // The expected id follows from whichever avatar was drawn, while the frame is the default
        // cover_01, whose id is c1.
        EXPECT_EQ(body["avatarId"], ServerIdOf(View().SelectedAvatar()));
        EXPECT_EQ(body["avatarCoverId"], "c1");
    }
}

TEST_F(RegisterGuestTest, SuccessShowsTheTextStoresThePairReopensTheSocketAndEntersTheMenu) {
    StartAtLogin();
    engine.Http().When(Post, REGISTER).Reply(201, Pair("guest-token"));
    Fill("player1", "MALE");
    // Counted before the click, so that a larger number afterwards means a socket was opened
    // because of the registration.
    const size_t socketsBefore = engine.Sockets().size();
    ui->Click("submitBtn");
    engine.Step(3);
    EXPECT_EQ(ui->TextOf("resultText"), "Your account is ready!");
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "guest-token");
    EXPECT_GT(engine.Sockets().size(), socketsBefore);
    // The form stays locked after a success, unlike after the failures in the next test, so the
    // account cannot be registered twice while the menu loads.
    EXPECT_FALSE(View().CanSubmit);
    EXPECT_TRUE(ReachesMenu());
}

TEST_F(RegisterGuestTest, EveryFailureLeavesTheFormFilledAndSubmittableAgain) {
    StartAtLogin();
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* shown;
        int unhandled; // an answer that cannot be read ends its flow as an error
    } cases[] = {
        {"taken name", 409, Error("usernameAlreadyExists"), "This user name is already taken.", 0},
        {"other code", 400, Error("invalidUsername"), "", 0},
        {"html page", 502, "<html><body><h1>502 Bad Gateway</h1></body></html>", "", 1},
    };
    // UnhandledCount keeps adding up over the whole test, so the expected number does too: 0, 0,
    // then 1 after the HTML page.
    int unhandled = 0;
    for (const auto& c : cases) {
        // Holding the answer leaves time to look at the locked button before the result arrives.
        engine.Http().When(Post, REGISTER).Hold();
        // Clears the message of the case before, so the text found later belongs to this one; two
        // of the cases expect it to be empty.
        View().ClearResultText();
        ui->Get("usernameField")->GetComponent<Ui::InputField>()->SetText("");
        Fill("player1", "FEMALE");
        ui->Click("submitBtn");
        // while the registration waits, the valid form cannot be sent again
        EXPECT_FALSE(ui->IsInteractable("submitBtn")) << c.what;
        engine.Http().ReleaseHeld(c.status, c.body);
        engine.Step(2);
        unhandled += c.unhandled;
        EXPECT_EQ(engine.UnhandledCount(), unhandled) << c.what;
        // Also holds for the unreadable answer: although its flow ends as an error, the button
        // must be released.
        EXPECT_TRUE(ui->IsInteractable("submitBtn")) << c.what;
        EXPECT_EQ(ui->TextOf("resultText"), c.shown) << c.what;
        EXPECT_EQ(ui->TextOf("usernameField"), "player1") << c.what;
        EXPECT_EQ(Scene(), "Login");
    }
}

TEST_F(RegisterGuestTest, APickedAvatarGetsTheDefaultFrameAndAnUnknownPickChangesNothing) {
    StartAtLogin();
    // Calls the handler directly instead of going through the picker, which makes it possible to
    // pass items the picker would not offer.
    Guest().OnSelectAvatar(Catalogue()->GetAvatar("avatar_02"));
    EXPECT_EQ(View().SelectedAvatar(), Catalogue()->GetAvatar("avatar_02"));
    EXPECT_EQ(View().SelectedAvatarCover(), Catalogue()->GetAvatarCover("cover_01"));
    // Three ways to be unknown: missing from the server's list, missing from the catalogue as
    // well, and no item at all. After each one the earlier pick must still be selected and drawn.
    const AvatarItemRef unknown[] = {
        Catalogue()->GetAvatar("avatar_05"), // in the catalogue, not on the server's list
        std::make_shared<const AvatarItem>(AvatarItem{"avatar_99", "avatar_99"}),
        nullptr,
    };
    for (const auto& item : unknown) {
        Guest().OnSelectAvatar(item);
        EXPECT_EQ(View().SelectedAvatar(), Catalogue()->GetAvatar("avatar_02"));
        EXPECT_EQ(Picture(AVATAR_PICTURE), "avatar_02");
    }
    // Avatars and frames are looked up separately, so a frame's key finds no id among the avatars.
    EXPECT_EQ(Guest().GetAvatarServerId("avatar_01"), "a1");
    EXPECT_EQ(Guest().GetAvatarCoverServerId("cover_03"), "c3");
    EXPECT_EQ(Guest().GetAvatarServerId("cover_03"), ""); // a frame is not an avatar
}

TEST_F(RegisterGuestTest, WithoutTheDefaultFrameInTheListTheFirstFrameIsUsed) {
    // With a single avatar in the list the random choice is fixed to avatar_01. cover_03 stands
    // before cover_02, so the result shows that the order of the list decides, not the order of
    // the keys.
    StartAtLogin(R"({"message":"OK","data":[)"
                 R"({"id":"a1","clientKey":"avatar_01","type":{"id":1,"name":"avatar"}},)"
                 R"({"id":"c3","clientKey":"cover_03","type":{"id":2,"name":"avatarCover"}},)"
                 R"({"id":"c2","clientKey":"cover_02","type":{"id":2,"name":"avatarCover"}}]})");
    EXPECT_EQ(View().SelectedAvatar(), Catalogue()->GetAvatar("avatar_01"));
    EXPECT_EQ(View().SelectedAvatarCover(), Catalogue()->GetAvatarCover("cover_03"));
    EXPECT_EQ(Picture(COVER_PICTURE), "cover_03");
}

// One listed avatar is not enough: without a frame to go with it, the page selects none.
TEST_F(RegisterGuestTest, WithoutFramesNoAvatarShowsAndSubmitSendsNothing) {
    ExpectNothingToRegisterWith(
        R"({"message":"OK","data":[{"id":"a1","clientKey":"avatar_01","type":{"id":1,"name":"avatar"}}]})");
}

TEST_F(RegisterGuestTest, WithAnEmptyAssetListNoAvatarShowsAndSubmitSendsNothing) {
    ExpectNothingToRegisterWith(R"({"message":"OK","data":[]})");
}

TEST_F(RegisterGuestTest, AFailedAssetListLeavesTheAvatarHiddenAndIsNotAskedAgain) {
    engine.Http().When(Net::HttpMethod::Get, "/api/v1/assets/user").Reply(500, Error("internalError"));
    // Loads the app step by step instead of through StartAtLogin, with the failing reply already
    // in place when the lists are requested.
    LoadInit();
    ASSERT_TRUE(engine.RunUntil([&] { return Scene() == "Login"; }));
    engine.Step(60);
    // Two requests are one for avatars and one for frames. The number is still two after 60 steps,
    // so neither was repeated.
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/assets/user").size(), 2u);
    EXPECT_FALSE(ui->IsShown("Login/registerGuest/registerPage/avatar"));
    EXPECT_TRUE(Guest().CurrentAvatars().empty());
}

TEST_F(RegisterGuestTest, AnAnswerThatComesAfterTheSceneIsGoneChangesNothing) {
    StartAtLogin();
    // Held so that the scene can change while the registration is on its way.
    engine.Http().When(Post, REGISTER).Hold();
    Fill("player1", "MALE");
    ui->Click("submitBtn");
    // An empty scene is enough, as its only purpose is to take the place of the login scene.
    Scenes::Register("Elsewhere", [] {});
    Scenes::LoadAsync("Elsewhere");
    engine.Step(2);
    ASSERT_EQ(Scene(), "Elsewhere");
    // Taken after the scene change, so that just the late answer can alter it. A registration that
    // succeeds on a living page opens a socket, so an unchanged number means the answer was
    // dropped.
    const size_t sockets = engine.Sockets().size();
    engine.Http().ReleaseHeld(201, Pair("late-token"));
    engine.Step(3);
    EXPECT_EQ(engine.Sockets().size(), sockets); // the flow ended with its page
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(RegisterGuestTest, TheChangeAvatarButtonOpensThePlayerAvatarsWithTheShownOneMarked) {
    StartAtLogin();
    auto& picker = OpenPicker();
    EXPECT_TRUE(ui->IsShown("ChangeAvatarView"));
    // the listed player avatars only: no group avatar, nothing the catalogue lacks
    ASSERT_EQ(picker.Instances().size(), 2u);
    EXPECT_EQ(picker.Instances()[0]->Packet, Catalogue()->GetAvatar("avatar_01"));
    EXPECT_EQ(picker.Instances()[1]->Packet, Catalogue()->GetAvatar("avatar_02"));
    // Compares the mark with the selection for each cell, so exactly the shown avatar is marked,
    // whichever one was drawn.
    for (auto& cell : picker.Instances())
        EXPECT_EQ(cell->selectionIndicator->IsActiveInHierarchy(), cell->Packet == View().SelectedAvatar())
            << cell->Packet->ClientKey;
    EXPECT_EQ(picker.PreviewItem(), View().SelectedAvatar());
}

TEST_F(RegisterGuestTest, AConfirmedPickShowsTheAvatarInTheDefaultFrameClosesThePickerAndIsRegistered) {
    StartAtLogin();
    auto& picker = OpenPicker();
    auto* other = OtherCell(picker);
    ASSERT_NE(other, nullptr);
    // Copied now, because the cell belongs to the picker, which is gone once the pick is
    // confirmed.
    const AvatarItemRef picked = other->Packet;
    // The first click only marks the cell; the picker's own submit button confirms it.
    ui->Click(Ref<SceneObject>(other->GameObject()));
    ui->Click("ChangeAvatarView/submitBtn");
    engine.Step(2);
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_FALSE(ui->IsShown("ChangeAvatarView"));
    EXPECT_EQ(View().SelectedAvatar(), picked);
    EXPECT_EQ(View().SelectedAvatarCover(), Catalogue()->GetDefaultAvatarCover());
    EXPECT_EQ(Picture(AVATAR_PICTURE), picked->Sprite);
    EXPECT_EQ(Picture(COVER_PICTURE), "cover_01");

    // Registers from the same page, to show that the pick reaches the request and not just the
    // picture.
    engine.Http().When(Post, REGISTER).Reply(201, Pair("guest-token"));
    Fill("player1", "MALE");
    ui->Click("submitBtn");
    engine.Step(3);
    auto body = SentBody();
    EXPECT_EQ(body["avatarId"], ServerIdOf(picked));
    EXPECT_EQ(body["avatarCoverId"], "c1");
}

TEST_F(RegisterGuestTest, ClosingThePickerWithoutConfirmingChangesNothing) {
    StartAtLogin();
    const AvatarItemRef shown = View().SelectedAvatar();
    ASSERT_TRUE(shown);
    struct Case {
        const char* how;
        std::function<void()> close;
    } cases[] = {
        {"close button", [&] { ui->Click("ChangeAvatarView/closeBtn"); }},
        {"back key", [&] { ui->PressBack(); }},
    };
    for (const auto& c : cases) {
        auto& picker = OpenPicker();
        auto* other = OtherCell(picker);
        ASSERT_NE(other, nullptr) << c.how;
        // Marks another avatar first; otherwise closing would leave the selection unchanged even
        // if it took over the mark.
        ui->Click(Ref<SceneObject>(other->GameObject())); // marked, not confirmed
        c.close();
        engine.Step(2);
        EXPECT_EQ(Picker(), nullptr) << c.how;
        EXPECT_EQ(View().SelectedAvatar(), shown) << c.how;
        EXPECT_EQ(Picture(AVATAR_PICTURE), shown->Sprite) << c.how;
        EXPECT_EQ(Scene(), "Login") << c.how;
        // The back key must close the picker alone and leave the page beneath it open.
        EXPECT_TRUE(ui->IsShown("Login/registerGuest/registerPage")) << c.how;
    }
    // a picker opened again marks the shown avatar, not the one marked before
    auto& again = OpenPicker();
    EXPECT_EQ(again.PreviewItem(), shown);
}

TEST_F(RegisterGuestTest, ThePageHoldsThePickersEventUntilItIsDestroyed) {
    StartAtLogin();
    auto& picker = ChangeAvatar::Instance();
    // One handler, the page's own. The count must fall to 0 with the scene, because the
    // ChangeAvatar instance is used beyond it and would otherwise still call the destroyed page.
    EXPECT_EQ(picker.OnSelectAvatar.Count(), 1u);
    Scenes::Register("Elsewhere", [] {});
    Scenes::LoadAsync("Elsewhere");
    engine.Step(2);
    ASSERT_EQ(Scene(), "Elsewhere");
    EXPECT_EQ(picker.OnSelectAvatar.Count(), 0u);
    // Picks an avatar with no handler left, which must pass without an unhandled error.
    picker.SelectAvatar(Catalogue()->GetAvatar("avatar_02"));
    EXPECT_EQ(engine.UnhandledCount(), 0);
}
