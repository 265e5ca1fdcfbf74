/*
 * Drives each LudoGame request against the engine's scripted HTTP and checks what goes out, what
 * is logged and what comes back. A test scripts a reply for a method and path, starts the call,
 * and lets Wait run the engine until the task completes. It then looks at the last recorded
 * request, the decoded result and the captured console lines. The reply has to be scripted before
 * the call starts, and the access token set in SetUp is what the Authorization check expects.
 */
#include "games/ludo/LudoGame.h"
#include "../../foundation/Fixture.h"
#include "engine/core/Console.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

using namespace Engine;
using Game::Network::Rest::ServiceHandler;
using Game::Network::Rest::Services::Games::PlayerResult;
using Game::Network::Rest::Services::Games::ResultType;
using Game::Network::Rest::Services::Games::Ludo::LudoGame;
namespace Rest = Game::Network::Rest::Services::Games::Ludo::Models;
using Net::HttpMethod;

namespace {
struct LudoGameTest : AppFixture {
    std::shared_ptr<ServiceHandler> handler;
    std::unique_ptr<LudoGame> game;
    void SetUp() override {
        AppFixture::SetUp();
        // The template must be registered before Instantiate looks it up by name. Its logger has
        // the info and network flags on because the tests compare logged lines.
        Templates::Register("LudoTestLogger", [](SceneObject* p) -> SceneObject& {
            auto& o = SceneObject::Create("LoggerManager", p);
            auto& l = o.AddComponent<Logger::LoggerManager>();
            l.logInfo = l.logNetworkInfo = l.logNetworkError = true;
            return o;
        });
        Instantiate(Templates::Get("LudoTestLogger"));
        handler = ServiceHandler::Create("https://api.test", [](const std::string&) {});
        game = std::make_unique<LudoGame>(handler);
        ServiceHandler::SetAccessToken("acc");
        // Cleared last, so that output from the setup cannot satisfy a later Logged check.
        Console::ClearCaptured();
    }
    // A task only progresses while the engine runs, so this pumps it, for at most 5 seconds.
    // EXPECT is used because ASSERT cannot return from a function that has a value; after a
    // timeout the failure is recorded and Result is still read.
    template <class T>
    T Wait(Task<T> t) {
        EXPECT_TRUE(engine.RunUntil([&] { return t.IsCompleted(); }, 5));
        return t.Result();
    }
    // Matches the channel and the whole message, so an extra space or suffix counts as not logged.
    static bool Logged(LogChannel channel, const std::string& line) {
        for (const auto& e : Console::Captured())
            if (e.channel == channel && e.message == line) return true;
        return false;
    }
};
constexpr const char* TRUE_ANSWER = R"({"message":"OK","data":true})";
} // namespace

TEST_F(LudoGameTest, EachCallSendsItsPathAndBodyAfterItsLine) {
    // The two rows differ in every field, so a swapped or fixed value shows up in the body.
    const std::vector<PlayerResult> rows = {{"u1", 4, ResultType::Win, false, true},
                                            {"Bot 3", 1, ResultType::Lose, true, false}};
    // Compared as text, so key order and the lack of spaces matter as well as the values.
    const std::string endBody =
        R"({"results":[{"id":"u1","score":4,"result":"WIN","isBot":false,"isVip":true},)"
        R"({"id":"Bot 3","score":1,"result":"LOSE","isBot":true,"isVip":false}]})";
    struct Case {
        const char* what;
        // Kept as a function so that the request starts only after the loop has scripted its reply
        // and cleared the console.
        std::function<Task<Game::Network::Rest::Models::RequestResult<bool>>()> call;
        std::string path;
        // nullopt means no body at all, which differs from an empty string.
        std::optional<std::string> body;
        LogChannel channel;
        std::string line;
    } cases[] = {
        {"move", [&] { return game->MoveToken("m1", "u12", Rest::MoveTokenPacket(40, true)); },
         "/api/v1/ludo/m1/tokens/u12/move", R"({"toPosition":40,"shouldChangeTurn":true})", LogChannel::Info,
         R"(LudoGame:: MoveToken:: Move token request sent. Data: {"toPosition":40,"shouldChangeTurn":true})"},
        // a home spot goes as its index, like any square
        {"move home", [&] { return game->MoveToken("m1", "u13", Rest::MoveTokenPacket(2, false)); },
         "/api/v1/ludo/m1/tokens/u13/move", R"({"toPosition":2,"shouldChangeTurn":false})", LogChannel::Info,
         R"(LudoGame:: MoveToken:: Move token request sent. Data: {"toPosition":2,"shouldChangeTurn":false})"},
        {"roll", [&] { return game->RollDice("m1"); }, "/api/v1/ludo/m1/roll-dice", std::nullopt,
         LogChannel::Info, "LudoGame:: RollDice:: Roll dice request sent."},
        {"skip", [&] { return game->SkipTurn("m1"); }, "/api/v1/ludo/m1/skip-turn", std::nullopt,
         LogChannel::Info, "LudoGame:: SkipTurn:: Skip turn request sent."},
        // the match id comes after "handle-end/"
        {"end", [&] { return game->HandleEnd("m1", rows); }, "/api/v1/ludo/handle-end/m1", endBody,
         LogChannel::Info, "LudoGame:: HandleEnd:: End game request sent. Body: " + endBody + "\nJson: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Http().ClearScripts();
        engine.Http().When(HttpMethod::Post, c.path).Reply(200, TRUE_ANSWER);
        Console::ClearCaptured();
        // Requests may remain from earlier cases, so the check is for exactly one more than
        // before.
        const size_t before = engine.Http().Requests().size();
        auto result = Wait(c.call());
        EXPECT_TRUE(result.Success);
        ASSERT_EQ(engine.Http().Requests().size(), before + 1);
        const auto& request = engine.Http().Requests().back();
        EXPECT_EQ(request.method, HttpMethod::Post);
        EXPECT_EQ(request.url, "https://api.test" + c.path);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.Header("Authorization").value_or(""), "Bearer acc");
        EXPECT_TRUE(Logged(c.channel, c.line));
    }
}

TEST_F(LudoGameTest, GetInfoReadsTheMatchState) {
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/ludo/m1")
        .Reply(200,
               R"({"message":"OK","data":{"players":[{"userId":"a","tokens":[{"id":"a0","position":-1}]}],)"
               R"("turnUserId":"a"}})");
    auto result = Wait(game->GetInfo("m1"));
    ASSERT_TRUE(result.Success);
    // Stops here on an empty list, before Players[0] is read.
    ASSERT_EQ(result.Data.Players.size(), 1u);
    EXPECT_EQ(result.Data.Players[0].Tokens[0].Id, "a0");
    EXPECT_EQ(result.Data.UserTurnId, "a");
    EXPECT_EQ(engine.Http().Requests().back().method, HttpMethod::Get);
    EXPECT_FALSE(engine.Http().Requests().back().body);
    EXPECT_TRUE(Logged(LogChannel::Info, "LudoGame:: GetInfo:: Get info request sent."));
}

TEST_F(LudoGameTest, ARefusalComesBackUnchangedAndIsNotRetried) {
    engine.Http()
        .When(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice")
        .Reply(409, R"({"message":"notYourTurn"})");
    auto result = Wait(game->RollDice("m1"));
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.ErrorCode, "notYourTurn");
    EXPECT_EQ(result.StatusCode, 409);
    // Gives a delayed retry time to appear; the count must still be 1.
    engine.Advance(2);
    EXPECT_EQ(engine.Http().RequestsTo("/api/v1/ludo/m1/roll-dice").size(), 1u);
}

// Unescaped, the slash in "a/b" would split the id into two segments and the question mark in
// "t?1" would start a query.
TEST_F(LudoGameTest, IdsArePutIntoThePathAsOneSegmentEach) {
    engine.Http().When(HttpMethod::Post, "/api/v1/ludo/a%2Fb/tokens/t%3F1/move").Reply(200, TRUE_ANSWER);
    auto result = Wait(game->MoveToken("a/b", "t?1", Rest::MoveTokenPacket(5, true)));
    EXPECT_TRUE(result.Success);
    EXPECT_EQ(engine.Http().Requests().back().url, "https://api.test/api/v1/ludo/a%2Fb/tokens/t%3F1/move");
}

TEST_F(LudoGameTest, WithoutAHandlerNothingIsSent) {
    // Releasing the fixture's pointer must be enough to make the call fail, so the game may not
    // keep the handler alive itself.
    handler.reset();
    auto result = Wait(game->SkipTurn("m1"));
    EXPECT_FALSE(result.Success);
    EXPECT_TRUE(engine.Http().Requests().empty());
}
