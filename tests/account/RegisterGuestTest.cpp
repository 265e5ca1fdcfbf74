#include "account/RegisterGuest.h"
#include "LoginFixture.h"
#include "engine/json/Json.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace Engine;
using Game::Network::Rest::ServiceHandler;
using Net::HttpMethod::Post;

namespace {
constexpr const char* REGISTER = "/api/v1/auth/register-guest";

struct RegisterGuestTest : LoginFixture {
    RegisterGuest& Guest() { return *Scenes::FindFirst<RegisterGuest>(); }
    RegisterGuestView& View() { return *Guest().View(); }
    void Fill(const std::string& name, const char* gender) {
        ui->Type("usernameField", name);
        if (gender) ui->SetToggle(gender, true);
    }
    Json::Value SentBody() { return *Json::TryParse(LastBody(REGISTER)); }
    void ExpectNothingToRegisterWith(const char* assets) {
        StartAtLogin(assets);
        EXPECT_FALSE(ui->IsShown("Login/registerGuest/registerPage/avatar"));
        EXPECT_FALSE(View().SelectedAvatar().has_value());
        Fill("player1", "MALE");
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
    ASSERT_TRUE(View().SelectedAvatar().has_value());
    EXPECT_EQ(View().SelectedAvatar()->Type.Name, "avatar");
    EXPECT_EQ(View().SelectedAvatarCover()->ClientKey, "cover_01");
    EXPECT_EQ(ui->Get("avatar")->GetComponent<Ui::Image>()->Sprite(), View().SelectedAvatar()->ClientKey);
}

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
        engine.Http().When(Post, REGISTER).Reply(409, Error("usernameAlreadyExists"));
        ui->Get("usernameField")->GetComponent<Ui::InputField>()->SetText("");
        Fill("  player1  ", c.toggle);
        ui->Click("submitBtn");
        engine.Step(3);
        auto body = SentBody();
        EXPECT_EQ(body["username"], "player1");
        EXPECT_EQ(body["gender"], c.gender);
        EXPECT_EQ(body["avatarId"], View().SelectedAvatar()->Id);
        EXPECT_EQ(body["avatarCoverId"], "c1");
    }
}

TEST_F(RegisterGuestTest, SuccessShowsTheTextStoresThePairReopensTheSocketAndEntersTheMenu) {
    StartAtLogin();
    engine.Http().When(Post, REGISTER).Reply(201, Pair("guest-token"));
    Fill("player1", "MALE");
    const size_t socketsBefore = engine.Sockets().size();
    ui->Click("submitBtn");
    engine.Step(3);
    EXPECT_EQ(ui->TextOf("resultText"), "Your account is ready!");
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "guest-token");
    EXPECT_GT(engine.Sockets().size(), socketsBefore);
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
    int unhandled = 0;
    for (const auto& c : cases) {
        engine.Http().When(Post, REGISTER).Hold();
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
        EXPECT_TRUE(ui->IsInteractable("submitBtn")) << c.what;
        EXPECT_EQ(ui->TextOf("resultText"), c.shown) << c.what;
        EXPECT_EQ(ui->TextOf("usernameField"), "player1") << c.what;
        EXPECT_EQ(Scene(), "Login");
    }
}

TEST_F(RegisterGuestTest, APickedAvatarGetsTheDefaultFrameAndAnUnknownPickChangesNothing) {
    StartAtLogin();
    Guest().OnSelectAvatar("avatar_02");
    EXPECT_EQ(View().SelectedAvatar()->Id, "a2");
    EXPECT_EQ(View().SelectedAvatarCover()->Id, "c1");
    Guest().OnSelectAvatar("avatar_99");
    EXPECT_EQ(View().SelectedAvatar()->Id, "a2");
    EXPECT_EQ(Guest().GetAvatarServerId("avatar_01"), "a1");
    EXPECT_EQ(Guest().GetAvatarCoverServerId("cover_03"), "c3");
    EXPECT_EQ(Guest().GetAvatarServerId("cover_03"), ""); // a frame is not an avatar
}

TEST_F(RegisterGuestTest, WithoutTheDefaultFrameInTheListTheFirstFrameIsUsed) {
    StartAtLogin(R"({"message":"OK","data":[)"
                 R"({"id":"a1","clientKey":"avatar_01","type":{"id":1,"name":"avatar"}},)"
                 R"({"id":"c7","clientKey":"cover_07","type":{"id":2,"name":"avatarCover"}},)"
                 R"({"id":"c8","clientKey":"cover_08","type":{"id":2,"name":"avatarCover"}}]})");
    EXPECT_EQ(View().SelectedAvatar()->Id, "a1");
    EXPECT_EQ(View().SelectedAvatarCover()->Id, "c7");
}

TEST_F(RegisterGuestTest, WithoutFramesNoAvatarShowsAndSubmitSendsNothing) {
    ExpectNothingToRegisterWith(
        R"({"message":"OK","data":[{"id":"a1","clientKey":"avatar_01","type":{"id":1,"name":"avatar"}}]})");
}

TEST_F(RegisterGuestTest, WithAnEmptyAssetListNoAvatarShowsAndSubmitSendsNothing) {
    ExpectNothingToRegisterWith(R"({"message":"OK","data":[]})");
}

TEST_F(RegisterGuestTest, AFailedAssetListLeavesTheAvatarHiddenAndIsNotAskedAgain) {
    engine.Http().When(Net::HttpMethod::Get, "/api/v1/assets/user").Reply(500, Error("internalError"));
    LoadInit();
    ASSERT_TRUE(engine.RunUntil([&] { return Scene() == "Login"; }));
    engine.Step(60);
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/assets/user").size(), 2u);
    EXPECT_FALSE(ui->IsShown("Login/registerGuest/registerPage/avatar"));
    EXPECT_TRUE(Guest().CurrentAvatars().empty());
}

TEST_F(RegisterGuestTest, AnAnswerThatComesAfterTheSceneIsGoneChangesNothing) {
    StartAtLogin();
    engine.Http().When(Post, REGISTER).Hold();
    Fill("player1", "MALE");
    ui->Click("submitBtn");
    Scenes::Register("Elsewhere", [] {});
    Scenes::LoadAsync("Elsewhere");
    engine.Step(2);
    ASSERT_EQ(Scene(), "Elsewhere");
    const size_t sockets = engine.Sockets().size();
    engine.Http().ReleaseHeld(201, Pair("late-token"));
    engine.Step(3);
    EXPECT_EQ(engine.Sockets().size(), sockets); // the flow ended with its page
    EXPECT_EQ(engine.UnhandledCount(), 0);
}
