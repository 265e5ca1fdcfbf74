/*
 * Sends REST calls through the service handler to a scripted HTTP client and checks both the
 * request that leaves and the result that comes back. A call first passes a token check, then gets
 * its headers, and its reply becomes a result value or a faulted task. Tokens are static to the
 * handler and live enciphered in the save file, so the later tests read and alter the stored forms
 * directly. The key store is replaced in the last test to count key uses and to change the key.
 */
#include "network/rest/ServiceHandler.h"
#include "../foundation/Fixture.h"
#include "account/AuthenticationService.h"
#include "network/settings/GameSettingsService.h"
#include "engine/crypto/MemoryKeyStore.h"
#include "engine/platform/Platform.h"

using namespace Engine;
using Game::Network::Rest::HttpMethod;
using Game::Network::Rest::ServiceHandler;
using Net::HttpMethod::Get;
using Net::HttpMethod::Post;

namespace {
struct Payload {
    std::string name;
    int32_t n = 0;
    ENGINE_JSON_FIELDS(Json::Field("name", &Payload::name), Json::Field("n", &Payload::n))
};

// The callback collects what would be shown as a popup, so tests can check the text and how often
// it appears.
struct ServiceHandlerTest : AppFixture {
    std::shared_ptr<ServiceHandler> handler;
    std::vector<std::string> shown;
    void SetUp() override {
        AppFixture::SetUp();
        handler =
            ServiceHandler::Create("https://api.test", [this](const std::string& m) { shown.push_back(m); });
    }
    // Runs engine frames until the task completes, because the reply needs the engine to move on.
    // A task still open at the limit of 5 fails the expectation.
    template <class T>
    T Wait(Task<T> t) {
        EXPECT_TRUE(engine.RunUntil([&] { return t.IsCompleted(); }, 5));
        return t.Result();
    }
};
} // namespace

TEST_F(ServiceHandlerTest, GateRefusesAuthorisedCallsWithoutATokenAndOpenCallsGoWithoutAuthorization) {
    // No token is set, so the call is refused before anything is sent. The result has status 0 and
    // no error code, which tells it apart from a transport failure, where the code carries a text.
    auto refused = Wait(handler->SendRequestAsync<Payload>("/api/v1/auth/me", HttpMethod::Get));
    EXPECT_FALSE(refused.Success);
    EXPECT_FALSE(refused.ErrorCode.has_value());
    EXPECT_EQ(refused.StatusCode, 0);
    EXPECT_TRUE(engine.Http().Requests().empty());

    engine.Http()
        .When(Get, "/api/v1/settings/user")
        .Reply(200, R"({"message":"OK","data":{"name":"x","n":3}})");
    // The last argument, true, lets the call go out without a token. The request then has no
    // Authorization header at all, not an empty one.
    auto open = Wait(
        handler->SendRequestAsync<Payload>("/api/v1/settings/user", HttpMethod::Get, std::nullopt, true));
    EXPECT_TRUE(open.Success);
    EXPECT_EQ(open.Data.n, 3);
    auto& req = engine.Http().Requests().back();
    EXPECT_FALSE(req.Header("Authorization"));
    EXPECT_EQ(req.Header("Content-Type").value_or(""), "application/json");
    EXPECT_EQ(req.url, "https://api.test/api/v1/settings/user");
}

TEST_F(ServiceHandlerTest, HeadersBodiesAndTheRefreshOverride) {
    ServiceHandler::SetAccessToken("acc");
    ServiceHandler::SetRefreshToken("ref");
    engine.Http().When(Post, "/api/v1/x").Reply(200, R"({"message":"OK","data":true})");
    Wait(handler->SendRequestAsync<bool>("/api/v1/x", HttpMethod::Post, std::string("")));
    EXPECT_FALSE(engine.Http().Requests().back().body.has_value()); // an empty body text sends no body
    EXPECT_EQ(engine.Http().Requests().back().Header("Authorization").value_or(""), "Bearer acc");
    // The last argument replaces the access token for this request, so the header carries "ref"
    // although "acc" is still set.
    Wait(handler->SendRequestAsync<bool>("/api/v1/x", HttpMethod::Post, std::string(R"({"a":1})"), false,
                                         false, ServiceHandler::RefreshToken()));
    EXPECT_EQ(engine.Http().Requests().back().Header("Authorization").value_or(""), "Bearer ref");
    EXPECT_EQ(engine.Http().Requests().back().body.value_or(""), R"({"a":1})");
    // headers in order: authorization first, then the content type
    EXPECT_EQ(engine.Http().Requests().back().headers.front().first, "Authorization");
}

TEST_F(ServiceHandlerTest, StatusTable) {
    ServiceHandler::SetAccessToken("acc");
    // A row with faults set checks nothing but the fault, so its success and code are ignored.
    // Status 304 counts as success, and the 404 row shows the body's message becoming the error
    // code. The 502 and the last 200 row fault because the body is not JSON or has the wrong type
    // for n.
    struct Case {
        int status;
        std::string body;
        bool success;
        std::optional<std::string> code;
        bool faults;
    } cases[] = {
        {200, R"({"message":"OK","data":{"name":"a","n":1}})", true, std::nullopt, false},
        {304, R"({"message":"OK","data":null})", true, std::nullopt, false},
        {404, R"({"message":"ERR_USER_NOT_FOUND","data":null})", false, "ERR_USER_NOT_FOUND", false},
        {204, "", false, std::nullopt,
         true}, // an empty body is not JSON: the flow ends with the reader's error
        {502, "<html>bad gateway</html>", false, std::nullopt, true},
        {200, R"({"message":"OK","data":{"n":"not a number"}})", false, std::nullopt, true},
    };
    for (auto& c : cases) {
        // Drops the reply of the row before, so that each request is answered by its own row.
        engine.Http().ClearScripts();
        engine.Http().When(Get, "/api/v1/p").Reply(c.status, c.body);
        // Waits without the Wait helper, since that reads the result at once and some of these
        // tasks end with an error.
        auto t = handler->SendRequestAsync<Payload>("/api/v1/p", HttpMethod::Get);
        ASSERT_TRUE(engine.RunUntil([&] { return t.IsCompleted(); }, 5));
        EXPECT_EQ(t.IsFaulted(), c.faults) << c.status << " " << c.body;
        if (c.faults) continue;
        EXPECT_EQ(t.Result().Success, c.success) << c.status;
        EXPECT_EQ(t.Result().ErrorCode, c.code) << c.status;
        EXPECT_EQ(t.Result().StatusCode, c.status);
    }
}

TEST_F(ServiceHandlerTest, BoolCallsDoNotReadTheBodyAnd429ShowsThePopupOncePerRequest) {
    ServiceHandler::SetAccessToken("acc");
    engine.Http().When(Post, "/api/v1/b").Reply(200, "not json at all");
    auto ok = Wait(handler->SendRequestAsync<bool>("/api/v1/b", HttpMethod::Post));
    EXPECT_TRUE(ok.Success);
    // A bool call leaves Data at false even when it succeeds, as the body is not read; callers
    // have to look at Success.
    EXPECT_FALSE(ok.Data);
    engine.Http().When(Post, "/api/v1/b").Reply(429, R"({"message":"tooManyRequests","data":null})");
    auto limited = Wait(handler->SendRequestAsync<bool>("/api/v1/b", HttpMethod::Post));
    // A failed bool call does read the body, since its message is the error code here.
    EXPECT_EQ(limited.ErrorCode.value_or(""), "tooManyRequests");
    // Exactly one popup for the one limited request; the successful call before it added none.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L10n::Localization::GetString("Errors", "TOO_MANY_REQUESTS"));
}

// For each of the three transport states the task completes normally with status 0, and the
// client's text is found somewhere inside the error code. Callers therefore check the result and
// need no error handling for a lost connection.
TEST_F(ServiceHandlerTest, TransportFailuresAreValuesWithTheClientsErrorText) {
    ServiceHandler::SetAccessToken("acc");
    struct Case {
        Net::HttpState state;
    } cases[] = {{Net::HttpState::Error}, {Net::HttpState::ConnectionTimedOut}, {Net::HttpState::TimedOut}};
    for (auto& c : cases) {
        engine.Http().ClearScripts();
        engine.Http().When(Get, "/api/v1/f").End(c.state, "boom");
        auto r = Wait(handler->SendRequestAsync<Payload>("/api/v1/f", HttpMethod::Get));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(r.StatusCode, 0);
        EXPECT_NE(r.ErrorCode.value_or("").find("boom"), std::string::npos);
    }
}

TEST_F(ServiceHandlerTest, TokensAreEncipheredInTheSaveFileAndEmptyStaysEmpty) {
    EXPECT_FALSE(ServiceHandler::AccessToken().has_value());
    ServiceHandler::SetAccessToken("secret-token");
    // rfind from position 0 yields 0 just when the stored text starts with "v1:", the mark in
    // front of the enciphered form.
    EXPECT_EQ(SaveManager::Get<std::string>("user-access-token").rfind("v1:", 0), 0u);
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "secret-token");
    // a value copied to the other key does not decipher there
    SaveManager::Set<std::string>("user-refresh-token", SaveManager::Get<std::string>("user-access-token"));
    EXPECT_FALSE(ServiceHandler::RefreshToken().has_value());
    ServiceHandler::SetAccessToken("");
    EXPECT_EQ(SaveManager::Get<std::string>("user-access-token"), "");
    // An empty token reads back as an empty string, whereas one that was not set, at the top of
    // this test, reads as no value. Callers have to treat both as logged out.
    EXPECT_EQ(ServiceHandler::AccessToken().value_or("x"), "");
}

namespace {
// Counts the uses of its key: each is a read of the key file in the app.
struct CountingKeyStore : Crypto::IKeyStore {
    // Each counting store has an inner store of its own, so swapping one for another also swaps
    // the key.
    Crypto::MemoryKeyStore inner;
    int uses = 0;
    std::optional<Crypto::SecretKey> GetOrCreateKey() override {
        ++uses;
        return inner.GetOrCreateKey();
    }
};
} // namespace

TEST_F(ServiceHandlerTest, ATokenIsDecipheredOnceAndReadAgainWhenItsStoredFormOrTheKeyChanges) {
    auto keys = std::make_shared<CountingKeyStore>();
    Platform::SetKeyStore(keys);
    ServiceHandler::SetAccessToken("one");
    ServiceHandler::SetRefreshToken("r-one");
    // Setting the tokens may use the key as well, so counting starts after that.
    keys->uses = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "one");
        EXPECT_EQ(ServiceHandler::RefreshToken().value_or(""), "r-one");
    }
    // Six reads cost two uses, one for each token; the repeats are answered without the key.
    EXPECT_EQ(keys->uses, 2);

    ServiceHandler::SetAccessToken("two");
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "two");
    EXPECT_EQ(ServiceHandler::RefreshToken().value_or(""), "r-one");
    // a stored form put there from elsewhere: the refresh token's does not decipher as the access token
    const std::string two = SaveManager::Get<std::string>("user-access-token");
    SaveManager::Set<std::string>("user-access-token", SaveManager::Get<std::string>("user-refresh-token"));
    // The handler must notice that the saved text has changed and not answer with the "two" it
    // deciphered before.
    EXPECT_FALSE(ServiceHandler::AccessToken().has_value());
    SaveManager::Set<std::string>("user-access-token", two);
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "two");
    // Removing the entry must also end the remembered value, and putting the same text back must
    // make it readable again.
    SaveManager::Remove("user-access-token");
    EXPECT_FALSE(ServiceHandler::AccessToken().has_value());
    SaveManager::Set<std::string>("user-access-token", two);
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "two");

    // another key store (the old one still alive): what the old key enciphered no longer deciphers
    auto other = std::make_shared<CountingKeyStore>();
    Platform::SetKeyStore(other);
    EXPECT_FALSE(ServiceHandler::AccessToken().has_value());
    EXPECT_FALSE(ServiceHandler::RefreshToken().has_value());
    Platform::SetKeyStore(keys);
    // Nothing was saved while the other store was in place, so the old key reads the old text
    // again.
    EXPECT_EQ(ServiceHandler::AccessToken().value_or(""), "two");
}
