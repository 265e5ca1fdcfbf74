/*
 * Calls the profile, asset and daily reward services directly, without a menu, and checks what
 * goes over the wire and what comes back. A test boots the client, scripts a reply for each path
 * it needs, starts a call through Handler() and lets Await run the engine until the task is done.
 * Sent() then gives the recorded requests for checks of path, body and header, and the engine log
 * is searched for the lines the repositories write. Replies have to be in place before the call
 * that needs them.
 */
#include "AccountWorld.h"
#include "account/AssetsService.h"
#include "account/DailyRewardsService.h"
#include "account/UserProfileService.h"

namespace {
using namespace AccountTesting;
using namespace Game::Network::Rest::Services;

struct ServicesTest : AccountWorld {
    // Dereferences the client's handler without a check, so the tests call Boot() before they use
    // it.
    Game::Network::Rest::ServiceHandler& Handler() {
        return *Game::Network::NetworkClient::Instance().ServiceHandler();
    }
    // Tasks finish while the engine runs, so a test cannot simply block on one. The task is held
    // by value, which keeps it alive for the lambda until its result has been read.
    template <class T>
    T Await(Engine::Task<T> task) {
        EXPECT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 5));
        return task.Result();
    }
};
} // namespace

TEST_F(ServicesTest, ProfileCallsUseTheirPathsMethodsAndBodies) {
    Boot();
    auto& http = engine.Http();
    http.When(HttpMethod::Get, "/api/v1/auth/me").Reply(200, Ok(Account()));
    http.When(HttpMethod::Get, "/api/v1/profile/user-2").Reply(200, Ok(Profile("user-2", "other")));
    http.When(HttpMethod::Get, "/api/v1/users/username/other/id").Reply(200, Ok(Json{{"id", "user-2"}}));
    http.When(HttpMethod::Patch, "/api/v1/users/profile").Reply(200, Ok(Account()));
    // No Reply is given because success is the default answer and the body is not looked at.
    http.When(HttpMethod::Patch, "/api/v1/users/username");
    auto& service = Handler().UserProfileService();

    // Without an id the call asks for the signed-in account at auth/me; with one it goes to the
    // public profile path. Both fill the same kind of data.
    auto me = Await(service.GetProfile());
    ASSERT_TRUE(me.Success);
    EXPECT_EQ(me.Data.Username, "player1");
    EXPECT_EQ(me.Data.Details.Avatar.ClientKey, "avatar_02");
    auto other = Await(service.GetProfile("user-2"));
    EXPECT_EQ(other.Data.Username, "other");
    EXPECT_EQ(Await(service.GetUserId("other")).Data.Id, "user-2");

    Authentication::Models::UpdateProfileParams bio;
    // Just the bio is set, and the body checked below is exactly {"bio":"hello"}: fields left
    // unset are omitted, not sent as null or empty text.
    bio.Bio = "hello";
    EXPECT_TRUE(Await(service.UpdateProfile(bio)).Success);
    UserProfile::Models::UpdateUsernameParams name;
    name.Username = "newname";
    EXPECT_TRUE(Await(service.UpdateUsername(name)).Success);
    // at(0) throws if no such request was sent, so a missing call fails here and is not mistaken
    // for an empty body.
    EXPECT_EQ(Sent(HttpMethod::Patch, "/api/v1/users/profile").at(0).body.value_or(""), R"({"bio":"hello"})");
    EXPECT_EQ(Sent(HttpMethod::Patch, "/api/v1/users/username").at(0).body.value_or(""),
              R"({"username":"newname"})");
    auto auth = Sent(HttpMethod::Get, "/api/v1/auth/me").at(0).Header("Authorization");
    // The token comes from the signed-in state that Boot() sets up; Boot(false) leaves it out.
    EXPECT_EQ(auth.value_or(""), "Bearer access-token");
    EXPECT_TRUE(
        engine.LogContains("UserProfileRepository:: GetProfile:: Get profile of user user-2 request sent!"));
    EXPECT_TRUE(
        engine.LogContains("UserProfileRepository:: UpdateProfile:: Update profile request sent! Data: "
                           R"({"bio":"hello"})"));
}

// User-chosen names go into the middle of a path. Left as they are, a slash would add segments,
// and ? or # would cut off the /id that follows.
TEST_F(ServicesTest, NamesAndIdsAreEncodedAsOnePathSegment) {
    Boot();
    struct Case {
        // Letters, digits, hyphen and underscore stay as they are, while dots are encoded too, so
        // x/../y?z becomes x%2F%2E%2E%2Fy%3Fz. An empty name is still sent and leaves two slashes
        // in a row.
        std::string name, path;
    } cases[] = {{"ali reza", "/api/v1/users/username/ali%20reza/id"},
                 {"a#b", "/api/v1/users/username/a%23b/id"},
                 {"x/../y?z", "/api/v1/users/username/x%2F%2E%2E%2Fy%3Fz/id"},
                 {"", "/api/v1/users/username//id"},
                 {"plain_name-1", "/api/v1/users/username/plain_name-1/id"}};
    for (auto& c : cases) {
        engine.Http().When(HttpMethod::Get, c.path).Reply(200, Ok(Json{{"id", "u"}}));
        auto r = Await(Handler().UserProfileService().GetUserId(c.name));
        EXPECT_TRUE(r.Success) << c.name;
        // Looks for the encoded form, so a request with the raw name would not be counted.
        EXPECT_EQ(Sent(HttpMethod::Get, c.path).size(), 1u) << c.name;
    }
    // The profile path follows the same rule for ids.
    engine.Http().When(HttpMethod::Get, "/api/v1/profile/a%2Fb").Reply(200, Ok(Profile("a/b")));
    EXPECT_TRUE(Await(Handler().UserProfileService().GetProfile("a/b")).Success);
}

TEST_F(ServicesTest, VerifyLogLinesNeverCarryTheCode) {
    Boot();
    // These paths are scripted for success, as the test is about the log and the body, not the
    // answer.
    engine.Http().When(HttpMethod::Post, "/api/v1/users/otp/update-email/verify");
    engine.Http().When(HttpMethod::Post, "/api/v1/users/otp/update-phone/verify");
    Authentication::Models::RegisterEmailVerifyParams email{"me@gmail.com", "123456"};
    Authentication::Models::RegisterPhoneNumberVerifyParams phone{"09120000000", "654321"};
    Await(Handler().UserProfileService().UpdateEmailVerify(email));
    Await(Handler().UserProfileService().UpdatePhoneNumberVerify(phone));
    // The code is replaced by *** in the logged copy of the body, while the mail address and the
    // phone number stay readable.
    EXPECT_TRUE(engine.LogContains(
        "Update email verify request sent! Data: {\"email\":\"me@gmail.com\",\"otp\":\"***\"}"));
    EXPECT_TRUE(engine.LogContains("09120000000"));
    // Searches the log for the bare digits, so the code may not turn up in any other line either.
    EXPECT_FALSE(engine.LogContains("123456"));
    EXPECT_FALSE(engine.LogContains("654321"));
    // the server still gets the code
    EXPECT_NE(Sent(HttpMethod::Post, "/api/v1/users/otp/update-email/verify").at(0).body->find("123456"),
              std::string::npos);
}

TEST_F(ServicesTest, WithoutATokenNothingReachesTheNetworkButTheAssetList) {
    // Starts signed out. The profile and reward calls then fail on the client and report it
    // through Success, without sending anything.
    Boot(false);
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Reply(200, Ok(AllAssets()));
    auto& service = Handler().UserProfileService();
    EXPECT_FALSE(Await(service.GetProfile()).Success);
    EXPECT_FALSE(Await(service.GetUserId("x")).Success);
    EXPECT_FALSE(Await(service.UpdateUsername({})).Success);
    EXPECT_FALSE(Await(Handler().DailyRewardsService().GetCoinRewards()).Success);
    // Has to come before the asset call, which does send a request.
    EXPECT_TRUE(engine.Http().Requests().empty());
    auto avatars = Await(Handler().AssetsService().GetUserAvatars());
    ASSERT_TRUE(avatars);
    // The whole avatar list arrives although nobody is signed in.
    EXPECT_EQ(avatars->size(), 12u);
    EXPECT_EQ(engine.Http().Requests().size(), 1u);
    // The asset request goes out with no Authorization header at all, not with an empty one.
    EXPECT_FALSE(engine.Http().Requests()[0].Header("Authorization"));
}

TEST_F(ServicesTest, AssetListsAreFilteredByExactTypeNameInServerOrder) {
    Boot();
    // The list mixes near misses on purpose: "Avatar" differs in case, "groupAvatar" merely
    // contains the word, "sticker" belongs to no list, and the last entry has no type. None of
    // them may show up among the avatars, and the entry without a type must not make the whole
    // list fail.
    Json list = Json::array({Asset("3", "cover_03", 2, "avatarCover"), Asset("1", "avatar_01", 1, "avatar"),
                             Asset("2", "group_01", 3, "groupAvatar"), Asset("4", "avatar_09", 1, "avatar"),
                             Asset("5", "avatar_05", 1, "Avatar"), Asset("6", "x", 9, "sticker"),
                             Json{{"id", "7"}, {"clientKey", "avatar_07"}}});
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Reply(200, Ok(list));
    auto& assets = Handler().AssetsService();
    // value() throws on an empty optional, so a failed request cannot pass for a list without
    // entries.
    auto keys = [](const std::optional<std::vector<Assets::Models::AssetPacket>>& v) {
        std::vector<std::string> k;
        for (auto& a : v.value())
            k.push_back(a.ClientKey);
        return k;
    };
    EXPECT_EQ(keys(Await(assets.GetUserAvatars())), (std::vector<std::string>{"avatar_01", "avatar_09"}));
    EXPECT_EQ(keys(Await(assets.GetUserAvatarCovers())), (std::vector<std::string>{"cover_03"}));
    EXPECT_EQ(keys(Await(assets.GetGroupAvatars())), (std::vector<std::string>{"group_01"}));
    // every call asks again
    EXPECT_EQ(Sent(HttpMethod::Get, "/api/v1/assets/user").size(), 3u);

    // An empty list and a failure are told apart: the first gives an optional holding an empty
    // vector, the second an empty optional.
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Reply(200, Ok(Json::array()));
    auto empty = Await(assets.GetUserAvatars());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    engine.Http().When(HttpMethod::Get, "/api/v1/assets/user").Reply(500, Refused("internalError"));
    EXPECT_FALSE(Await(assets.GetUserAvatars()));
}

TEST_F(ServicesTest, DailyRewardCallsAndClaimRule) {
    Boot();
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/daily-rewards/coin")
        .Reply(200, Ok(Json{{"coinReward", 50}, {"lastCoinAt", nullptr}}));
    engine.Http().When(HttpMethod::Post, "/api/v1/daily-rewards/coin/collect");
    auto state = Await(Handler().DailyRewardsService().GetCoinRewards());
    EXPECT_EQ(state.Data.CoinReward, 50);
    // A null date means that nothing was ever collected, so the first reward is free to claim.
    EXPECT_TRUE(state.Data.CanClaim());
    EXPECT_TRUE(Await(Handler().DailyRewardsService().CollectCoinReward()).Success);
    EXPECT_TRUE(
        engine.LogContains("DailyRewardsRepository:: CollectCoinReward:: Collect coin request sent!"));

    // now is 2026-01-01T00:00:00Z
    struct Case {
        // Both a missing and an empty date stand for no collection yet.
        std::optional<std::string> last;
        bool canClaim;
    } cases[] = {{std::nullopt, true},
                 {"", true},
                 {"2025-12-31T00:01:00.000Z", false}, // 23 h 59 min ago
                 {"2025-12-31T00:00:00.000Z", true},  // exactly a day
                 {"2025-12-31 00:00:00", true},       // no zone: universal time
                 {"2025-12-31T03:30:00+03:30", true},
                 {"2026-01-01T00:00:00.000Z", false}};
    // The rule is a full 24 hours, not a change of calendar day. Offsets are converted first:
    // 03:30 at +03:30 is midnight universal time, which is exactly one day ago. A collection at
    // the present moment leaves zero hours and is refused.
    for (auto& c : cases) {
        DailyReward::Models::DailyRewardResponse r;
        r.LastCoinAt = c.last;
        EXPECT_EQ(r.CanClaim(), c.canClaim) << c.last.value_or("(none)");
    }
    DailyReward::Models::DailyRewardResponse bad;
    bad.LastCoinAt = "soon";
    // The inner catch checks the message and rethrows, because EXPECT_THROW has to see the
    // exception leave the block.
    EXPECT_THROW(
        {
            try {
                bad.CanClaim();
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(),
                             "DailyRewardResponse:: GetResetTime:: 'soon' can't parse expire time.");
                throw;
            }
        },
        std::exception);
}
