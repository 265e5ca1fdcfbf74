/*
 * Drives the authentication service over scripted HTTP replies and checks what it sends, which
 * token pair it stores and when it refreshes by itself. A reply has to be scripted before the call
 * that uses it, then the engine is stepped until the task completes or a timer comes due. The pair
 * lives in static ServiceHandler accessors backed by two SaveManager keys, so tests seed and read
 * tokens without going through a sign-in. The request log keeps growing within a test, so several
 * checks compare counts with an earlier one.
 */
#include "../foundation/Fixture.h"
#include "account/AuthenticationService.h"
#include "engine/core/Clock.h"
#include "engine/crypto/MemoryKeyStore.h"
#include "engine/json/Json.h"
#include "engine/platform/Platform.h"
#include "foundation/SaveManager.h"
#include "network/rest/ServiceHandler.h"

#include <fstream>
#include <sstream>

using namespace Engine;
using namespace Game::Network::Rest::Services::Authentication;
using Game::Network::Rest::ServiceHandler;
using Net::HttpMethod::Post;

namespace {
struct AuthenticationTest : AppFixture {
    std::shared_ptr<ServiceHandler> handler;
    void SetUp() override {
        AppFixture::SetUp();
        handler = ServiceHandler::Create("https://api.test", nullptr);
    }
    IAuthenticationService& Auth() { return handler->AuthenticationService(); }
    // Builds a sign-in answer whose refresh token is derived from the access token, so
    // Pair("acc1", 600000) holds acc1 and r-acc1 and a check can tell which answer was stored. The
    // expiry is an absolute UTC time fixed when this is called, not when the reply is sent; a
    // negative argument gives a pair that has already expired.
    std::string Pair(const std::string& access, int64_t expiresInMs) {
        return R"({"message":"OK","data":{"token":")" + access + R"(","refreshToken":"r-)" + access +
               R"(","tokenExpires":)" + std::to_string(Clock::UtcNowMs() + expiresInMs) + "}}";
    }
    size_t Refreshes() { return engine.Http().RequestsTo("/api/v1/auth/refresh").size(); }
    // Steps the engine until the task completes, with a limit of 5, because nothing advances
    // between steps. The result is read only after that.
    template <class T>
    T Wait(Task<T> t) {
        EXPECT_TRUE(engine.RunUntil([&] { return t.IsCompleted(); }, 5));
        return t.Result();
    }
};
} // namespace

TEST_F(AuthenticationTest, OneTimeCodeCallsGoWithoutATokenAndAVerifiedPairIsStored) {
    engine.Http().When(Post, "/api/v1/auth/otp/email/request").Reply(200, R"({"message":"OK","data":true})");
    engine.Http().When(Post, "/api/v1/auth/otp/email/verify").Reply(200, Pair("acc1", 600000));
    EXPECT_TRUE(Wait(Auth().LoginWithEmailRequest({"someone@gmail.com"})).Success);
    auto r = Wait(Auth().LoginWithEmailVerify({"someone@gmail.com", "123456"}));
    EXPECT_TRUE(r.Success);
    EXPECT_TRUE(Auth().IsLoggedIn());
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "acc1");
    EXPECT_EQ(ServiceHandler::RefreshToken().value_or(""), "r-acc1");
    // The last recorded request is the verify call, so this has to come before anything else is
    // sent.
    EXPECT_EQ(engine.Http().Requests().back().body.value_or(""),
              R"({"email":"someone@gmail.com","otp":"123456"})");
}

// The refresh is due 15,000 ms before expiry: 600,000 - 15,000 = 585,000 ms for the guest pair.
// The steps of one second stop at 584 s, just short of it, and then go on to 586 s.
TEST_F(AuthenticationTest, RefreshTimerFiresFifteenSecondsBeforeExpiryAndOnlyTheLastOneArmed) {
    engine.Http().When(Post, "/api/v1/auth/register-guest").Reply(201, Pair("g1", 600000));
    Wait(Auth().RegisterGuest({"guest", Enums::GenderType::Female, "a1", "c1"}));
    EXPECT_EQ(engine.Http().Requests().back().body.value_or(""),
              R"({"username":"guest","gender":"F","avatarId":"a1","avatarCoverId":"c1"})");
    // The g2 expiry is counted from here, not from the refresh that delivers it. When that refresh
    // goes out after about 585 s, 115 s of the 700 are left, so the next timer is due about 100 s
    // later.
    engine.Http().When(Post, "/api/v1/auth/refresh").Reply(200, Pair("g2", 700000));
    engine.Step(584, 1.0);
    EXPECT_EQ(Refreshes(), 0u); // 585,000 ms are not over yet
    engine.Step(2, 1.0);
    // Has to be an ASSERT, as the next line indexes the first refresh request. A refresh carries
    // the refresh token, not the access token, as its bearer.
    ASSERT_EQ(Refreshes(), 1u);
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/auth/refresh")[0].Header("Authorization").value_or(""),
              "Bearer r-g1");
    // from now on a refresh answers with a pair that arms nothing
    engine.Http().When(Post, "/api/v1/auth/refresh").Reply(200, Pair("g3", -1000));
    // Uses up half of the g2 timer's 100 s, so it is still armed when the phone sign-in stores its
    // pair.
    engine.Step(50, 1.0);
    // a pair stored while a timer is armed (the g2 one, due in about 50 s) replaces it
    engine.Http().When(Post, "/api/v1/auth/otp/phonenumber/verify").Reply(200, Pair("p1", 20000));
    // A life of 20,000 ms less the 15,000 ms margin puts this pair's refresh at 5,000 ms: not yet
    // after three steps, sent after six.
    Wait(Auth().LoginWithPhoneNumberVerify({"09120000000", "111111"}));
    engine.Step(3, 1.0);
    EXPECT_EQ(Refreshes(), 1u);
    engine.Step(3, 1.0); // 5,000 ms after the store
    EXPECT_EQ(Refreshes(), 2u);
    // Runs well past the moment the g2 timer was due. A count still at 2 shows both that it was
    // replaced and that the expired g3 pair armed no timer.
    engine.Step(100, 1.0);
    EXPECT_EQ(Refreshes(), 2u); // the g2 timer never fired
}

// Status and code have to match together: 409 with the missing token code, or 404 with the missing
// user code. The last three cases break one half of a pair each and must leave the user signed in.
TEST_F(AuthenticationTest, OnlyTheTwoVoidPairAnswersLogOut) {
    ServiceHandler::SetAccessToken("acc");
    ServiceHandler::SetRefreshToken("ref");
    struct Case {
        int status;
        std::string code;
        bool logsOut;
    } cases[] = {{409, "ERR_REFRESH_TOKEN_NOT_FOUND", true},
                 {404, "ERR_USER_NOT_FOUND", true},
                 {409, "SOMETHING_ELSE", false},
                 {404, "ERR_REFRESH_TOKEN_NOT_FOUND", false},
                 {500, "ERR_USER_NOT_FOUND", false}};
    // The tokens are seeded once, before the loop. Each round relies on the scripted 500 for
    // logout to keep them, as a refresh without a stored token is not sent at all.
    for (auto& c : cases) {
        engine.Http().ClearScripts();
        engine.Http()
            .When(Post, "/api/v1/auth/refresh")
            .Reply(c.status, R"({"message":")" + c.code + R"(","data":null})");
        engine.Http().When(Post, "/api/v1/auth/logout").Reply(500, R"({"message":"nope","data":null})");
        // Clearing the scripts does not empty the request log, so the logouts of this round are
        // counted as a difference.
        const size_t before = engine.Http().RequestsTo("/api/v1/auth/logout").size();
        Wait(Auth().RefreshAuth());
        // The refresh task may complete before the logout it causes has been sent, so a few more
        // steps are taken before counting.
        engine.Step(3);
        EXPECT_EQ(engine.Http().RequestsTo("/api/v1/auth/logout").size() - before, c.logsOut ? 1u : 0u)
            << c.status << " " << c.code;
        // a failed logout keeps both tokens
        EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "acc");
    }
}

TEST_F(AuthenticationTest, SuccessfulLogoutEmptiesBothKeysAndTheGateRefusesAfterwards) {
    ServiceHandler::SetAccessToken("acc");
    ServiceHandler::SetRefreshToken("ref");
    engine.Http().When(Post, "/api/v1/auth/logout").Reply(200, R"({"message":"OK","data":true})");
    EXPECT_TRUE(Wait(Auth().Logout()).Success);
    // Logging out empties the values but leaves the keys in place, so the presence of a key does
    // not mean that someone is signed in.
    EXPECT_TRUE(SaveManager::HasKey("user-access-token"));
    EXPECT_TRUE(SaveManager::HasKey("user-refresh-token"));
    EXPECT_FALSE(Auth().IsLoggedIn());
    const size_t sent = engine.Http().Requests().size();
    EXPECT_FALSE(Wait(Auth().RefreshAuth()).Success);
    EXPECT_EQ(engine.Http().Requests().size(), sent); // refused before sending
}

namespace {
// The stored (enciphered) pair as the save file holds it on disk.
std::pair<std::string, std::string> PairOnDisk() {
    // Reads the file itself instead of asking SaveManager, so only what has really been written is
    // seen. A file that does not parse or a missing key gives an empty string.
    std::ifstream in(SaveManager::FilePath());
    std::stringstream text;
    text << in.rdbuf();
    auto file = Json::TryParse(text.str());
    // Each saved entry is an object with its text under "value". The text is enciphered, so
    // callers compare it for equality and never with a plain token.
    auto value = [&](const char* key) {
        return file && file->contains(key) ? (*file)[key].value("value", std::string()) : std::string();
    };
    return {value("user-access-token"), value("user-refresh-token")};
}

// At every use of the key, notes the pair on disk: what a kill at that moment would leave.
struct SpyKeyStore : Crypto::IKeyStore {
    Crypto::MemoryKeyStore inner;
    std::vector<std::pair<std::string, std::string>> seen;
    // The snapshot is taken before the key is handed out, so it shows the disk as it was before
    // the work that needs the key.
    std::optional<Crypto::SecretKey> GetOrCreateKey() override {
        seen.push_back(PairOnDisk());
        return inner.GetOrCreateKey();
    }
};
} // namespace

TEST_F(AuthenticationTest, TheTokenPairReachesTheFileInOneWrite) {
    auto spy = std::make_shared<SpyKeyStore>();
    // Installed before the first token is set, so that the seeded pair and the refreshed one are
    // both enciphered through the same store.
    Platform::SetKeyStore(spy);
    ServiceHandler::SetAccessToken("acc0");
    ServiceHandler::SetRefreshToken("ref0");
    const auto before = PairOnDisk();
    engine.Http().When(Post, "/api/v1/auth/refresh").Reply(200, Pair("acc1", 600000));
    // Seeding wrote the two tokens one after the other and so recorded half pairs of its own.
    // Those are dropped, leaving only what the refresh does.
    spy->seen.clear();
    ASSERT_TRUE(Wait(Auth().RefreshAuth()).Success);
    const auto after = PairOnDisk();
    EXPECT_NE(after.first, before.first);
    EXPECT_NE(after.second, before.second);
    EXPECT_EQ(ServiceHandler::RefreshToken().value_or(""), "r-acc1");
    // Without at least one snapshot the loop below would pass without checking anything.
    ASSERT_FALSE(spy->seen.empty());
    for (const auto& onDisk : spy->seen)
        EXPECT_TRUE(onDisk == before || onDisk == after) << "half a pair on disk";
}

TEST_F(AuthenticationTest, ASignInAnsweredWithoutAWholePairFails) {
    // Three ways for a pair to be incomplete under a success status: an empty access token, no
    // refresh token, and no data at all.
    const std::string answers[] = {
        R"({"message":"OK","data":{"token":"","refreshToken":"r","tokenExpires":1}})",
        R"({"message":"OK","data":{"token":"a","tokenExpires":1}})",
        R"({"message":"OK","data":null})",
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer);
        engine.Http().ClearScripts();
        engine.Http().When(Post, "/api/v1/auth/register-guest").Reply(201, answer);
        engine.Http().When(Post, "/api/v1/auth/otp/email/verify").Reply(200, answer);
        engine.Http().When(Post, "/api/v1/auth/refresh").Reply(200, answer);
        EXPECT_FALSE(Wait(Auth().RegisterGuest({"guest", Enums::GenderType::Female, "a1", "c1"})).Success);
        EXPECT_FALSE(Wait(Auth().LoginWithEmailVerify({"someone@gmail.com", "123456"})).Success);
        EXPECT_FALSE(Auth().IsLoggedIn());
        EXPECT_FALSE(ServiceHandler::RefreshToken());
        // The refresh needs a stored pair to be sent, unlike the sign-ins above, which are checked
        // from a signed-out state.
        ServiceHandler::SetAccessToken("acc");
        ServiceHandler::SetRefreshToken("ref");
        EXPECT_FALSE(Wait(Auth().RefreshAuth()).Success);
        EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "acc"); // the stored pair stays
        EXPECT_EQ(ServiceHandler::RefreshToken().value_or(""), "ref");
        // Takes the seeded pair away again, or the next round's check for a signed-out state would
        // fail.
        SaveManager::Remove("user-access-token");
        SaveManager::Remove("user-refresh-token");
    }
}

TEST_F(AuthenticationTest, AnExpiryOutOfRangeArmsNoRefresh) {
    // The first two values are the ends of the signed 64-bit range, where subtracting the current
    // time or the 15,000 ms margin can overflow. The sign-in still succeeds and stores its token;
    // only the timer is left out.
    for (const char* expires : {"-9223372036854775808", "9223372036854775807", "253402300800000"}) {
        SCOPED_TRACE(expires);
        engine.Http().ClearScripts();
        engine.Http()
            .When(Post, "/api/v1/auth/register-guest")
            .Reply(201,
                   std::string(R"({"message":"OK","data":{"token":"g","refreshToken":"r","tokenExpires":)") +
                       expires + "}}");
        const size_t refreshes = Refreshes();
        EXPECT_TRUE(Wait(Auth().RegisterGuest({"guest", Enums::GenderType::Female, "a1", "c1"})).Success);
        EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "g");
        engine.Step(100, 1.0);
        EXPECT_EQ(Refreshes(), refreshes);
    }
}
