/*
 * Checks how the account models turn into JSON and back, and the small rules they carry: when a
 * name change is free, which player is the local one, and how the creation time is read. No scene
 * is loaded. The test engine supplies a fixed clock and time zone, on which the expected times
 * depend, and the saved values are reset before each test.
 */
#include "account/Models.h"
#include "engine/core/Clock.h"
#include "engine/testing/TestEngine.h"
#include "foundation/SaveManager.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

namespace {
using namespace Game::Network::Rest::Services;
using Authentication::Models::PlayerSchema;
using Authentication::Models::UpdateProfileParams;
using UserProfile::Models::ProfileDetailsPacket;
using UserProfile::Models::UserProfilePacket;

struct ModelsTest : ::testing::Test {
    Engine::Testing::TestEngine engine; // clock at 2026-01-01T00:00:00Z, local offset +03:30
    // Saved values are reached through static functions and could outlive a test. The IsMe test
    // counts on finding no user id at its start.
    void SetUp() override { SaveManager::ResetForRestart(); }
};
} // namespace

TEST_F(ModelsTest, ProfileUpdateBodyCarriesOnlyTheMembersThatAreSet) {
    UpdateProfileParams none;
    EXPECT_EQ(Engine::Json::ToText(none), "{}");
    UpdateProfileParams avatar;
    avatar.AvatarId = "a1";
    EXPECT_EQ(Engine::Json::ToText(avatar), R"({"avatarId":"a1"})");
    UpdateProfileParams bio;
    // An empty text counts as set and is sent, unlike a member that was never assigned.
    bio.Bio = "";
    EXPECT_EQ(Engine::Json::ToText(bio), R"({"bio":""})");
}

TEST_F(ModelsTest, UserNameBodyAndIdAnswer) {
    UserProfile::Models::UpdateUsernameParams body;
    body.Username = "new name";
    EXPECT_EQ(Engine::Json::ToText(body), R"({"username":"new name"})");
    // The answer holds a member the model does not know, and reading must pass over it.
    auto id = Engine::Json::FromText<UserProfile::Models::UserChatIdResponse>(R"({"id":"u9","other":1})");
    EXPECT_EQ(id.Id, "u9");
}

TEST_F(ModelsTest, ChangeNameIsFreeOnlyWithoutAPreviousName) {
    // Only a missing, null or empty previous name is free. A single blank already counts as a
    // name, since the text is not trimmed.
    struct Case {
        const char* json;
        bool free;
    } cases[] = {{R"({})", true},
                 {R"({"previousUsername":null})", true},
                 {R"({"previousUsername":""})", true},
                 {R"({"previousUsername":" "})", false},
                 {R"({"previousUsername":"old"})", false}};
    for (auto& c : cases)
        EXPECT_EQ(Engine::Json::FromText<ProfileDetailsPacket>(c.json).IsChangeNameFree(), c.free) << c.json;
}

TEST_F(ModelsTest, UserNameOfAVipCarriesTheBadgeRightAfterIt) {
    UserProfilePacket p;
    p.Username = "sara";
    EXPECT_EQ(p.GetUserName(), "sara");
    p.IsVIP = true;
    EXPECT_EQ(p.GetUserName(), "sara<sprite index=1>");
}

TEST_F(ModelsTest, IsMeComparesTheSavedIdExactly) {
    UserProfilePacket p;
    p.Id = "AbC";
    PlayerSchema s;
    s.Id = "AbC";
    EXPECT_FALSE(p.IsMe()); // nothing saved yet
    // Differs from "AbC" in case only, which is enough to make it another player.
    SaveManager::Set<std::string>("user_id", "abc");
    EXPECT_FALSE(p.IsMe());
    EXPECT_FALSE(s.IsMe());
    SaveManager::Set<std::string>("user_id", "AbC");
    EXPECT_TRUE(p.IsMe());
    EXPECT_TRUE(s.IsMe());
}

TEST_F(ModelsTest, AccountRecordIsWrittenWithTheWireKeysAndTypes) {
    PlayerSchema s;
    s.Id = "u1";
    s.Username = "x";
    s.Gender = Authentication::Enums::GenderType::Female;
    s.Coin = 120;
    // Larger than 32 bits can hold (4294967295 at most), so a narrower type would spoil the
    // number.
    s.XP = 5000000000;
    auto json = Engine::Json::Parse(Engine::Json::ToText(s));
    EXPECT_EQ(json["gender"], "F");
    EXPECT_TRUE(json["coins"].is_number_integer());
    EXPECT_EQ(json["coins"], 120);
    EXPECT_EQ(json["xp"], 5000000000);
    // A member without a value is written as null here, while the profile update body leaves it
    // out.
    EXPECT_TRUE(json["email"].is_null());
    EXPECT_TRUE(json.contains("userProfile"));
    auto back = Engine::Json::FromText<PlayerSchema>(Engine::Json::ToText(s));
    // Female is used because Male is the default and would hide a gender lost on the way.
    EXPECT_EQ(back.Gender, Authentication::Enums::GenderType::Female);
    // an unknown gender keeps the default
    EXPECT_EQ(Engine::Json::FromText<PlayerSchema>(R"({"gender":"X"})").Gender,
              Authentication::Enums::GenderType::Male);
}

TEST_F(ModelsTest, CreationTimeIsReadOnTheLocalClock) {
    ProfileDetailsPacket d;
    d.CreatedAt = "2025-12-31T20:00:00.000Z";
    auto local = d.GetCreatedAt();
    // 20:00 universal time plus 3:30 is 23:30, still on the 31st.
    EXPECT_EQ(local.Day(), 31);
    EXPECT_EQ(local.Hour(), 23);
    EXPECT_EQ(local.Minute(), 30);
    d.CreatedAt = "2025-12-31 20:00:00"; // no zone: universal time
    EXPECT_EQ(d.GetCreatedAt(), local);
    // The same moment with its zone written out: 23:30 less 3:30 is 20:00 universal time.
    d.CreatedAt = "2025-12-31T23:30:00+03:30";
    EXPECT_EQ(d.GetCreatedAt(), local);

    UserProfilePacket p;
    p.Details.CreatedAt = "2025-12-31T20:00:00Z";
    // From 20:00 to the test clock's midnight is four hours.
    EXPECT_EQ(p.TimePassedSinceAccountCreation(), Engine::Text::TimeSpan::FromHours(4));
}

TEST_F(ModelsTest, CreationTimeThatIsNoDateRaisesWithTheRawText) {
    // A word, an empty text, and a date whose month 13 does not exist.
    for (const char* text : {"yesterday", "", "2025-13-01"}) {
        ProfileDetailsPacket d;
        d.CreatedAt = text;
        try {
            d.GetCreatedAt();
            // Reached only if nothing was thrown. It records the failure and lets the loop go on
            // to the next text.
            ADD_FAILURE() << text;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("PlayerSchema:: GetCreatedAt:: '") + text + "' can't parse created time.");
        }
    }
}
