/*
 * These GoogleTest cases drive the matchmaking, matches and games services through the
 * NetworkClient singleton and check the HTTP requests they send, the replies they parse and the
 * lines they log. A test scripts replies on the engine's HTTP layer, starts a call, pumps the
 * engine until the returned task completes, then inspects the recorded requests. Matchmaking also
 * needs a chosen mode, held in a static config, before a start can succeed. A successful start
 * leaves a repository behind in the service, and a later cancel goes to that one, so the order of
 * calls within a test matters.
 */
#include "MatchFixture.h"
#include "games/dots_and_boxes/DotsAndBoxesGame.h"
#include "games/esmfamil/EsmfamilGame.h"
#include "games/ludo/LudoGame.h"
#include "games/morabaraba/MorahbarabaGame.h"
#include "games/snakes_and_ladders/SnakeLadderGame.h"
#include "matches/GamesService.h"
#include "matches/MatchesService.h"
#include "matches/MatchmakeService.h"

using Engine::Net::HttpMethod;
using GameSelection::GameSelectionController;

namespace {

class Services : public MatchFixture {
protected:
    MatchmakeService& Matchmake() {
        return Game::Network::NetworkClient::Instance().ServiceHandler()->MatchmakeService();
    }
    MatchesService& Matches() {
        return Game::Network::NetworkClient::Instance().ServiceHandler()->MatchesService();
    }
    Game::Network::Rest::Services::Games::GamesService& Games() {
        return Game::Network::NetworkClient::Instance().ServiceHandler()->GamesService();
    }
    // Writes a static, so the mode applies to later starts until something replaces it. Call it
    // before StartMatchMake, which otherwise ends in a faulted task.
    void ChooseMode(std::vector<std::string> tags) {
        auto config = std::make_shared<GameConfig>();
        config->configDefinitions = std::move(tags);
        // Stays 2 whatever the tags are, so the 4 expected for SNEKE_LADDER and the 0 for
        // FAMILY_NAME below cannot simply be copied from this field.
        config->playerCount = 2;
        GameSelectionController::CURRENT_CONFIG = config;
    }
    template <class T>
    T Await(Engine::Task<T> task) {
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros need a function returning
        // void. A timeout is therefore recorded as a failure and Result() is still called.
        EXPECT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 5));
        return task.Result();
    }
};

// One row of the table below: the inputs are the server id and mode tags, the rest is what must
// show up in paths, bodies and logs. The join path has its own field because it cannot always be
// built from the main path.
struct RepositoryCase {
    std::string serverId;
    std::vector<std::string> tags;
    std::string path;
    std::string joinPath;
    int players;
    std::string className;
    std::string name;
};

TEST_F(Services, EachGameGoesToItsOwnPathsWithThePlayersItsRuleGives) {
    // The rows pin how the player count is chosen. MENCH gives 2 even when a 4-player tag comes
    // first, SNEKE_LADDER follows its 4-player tag, MORABARABA stays at 2 despite one, and with no
    // tags FAMILY_NAME sends 0 while DOT_LINE sends 2.
    const std::vector<RepositoryCase> cases = {
        {"MENCH",
         {"2PLAYER_CASUAL"},
         "/api/v1/ludo/match-make",
         "/api/v1/ludo/match-make/friendly/join",
         2,
         "LudoMatchMakeRepository",
         "Ludo"},
        {"MENCH",
         {"4PLAYER_CASUAL", "2PLAYER_CASUAL"},
         "/api/v1/ludo/match-make",
         "/api/v1/ludo/match-make/friendly/join",
         2,
         "LudoMatchMakeRepository",
         "Ludo"},
        {"SNEKE_LADDER",
         {"4PLAYER_CASUAL"},
         "/api/v1/snake-ladder/match-make",
         "/api/v1/snake-ladder/match-make/friendly/join",
         4,
         "SnakeLadderMatchMakeRepository",
         "SnakesAndLadders"},
        {"FAMILY_NAME",
         {},
         "/api/v1/esm-famil/match-make",
         "/api/v1/esm-famil/match-make/friendly/join",
         0,
         "EsmfamilMatchMakeRepository",
         "Esmfamil"},
        {"MORABARABA",
         {"4PLAYER_CASUAL"},
         "/api/v1/morabaraba/match-make",
         "/api/v1/morabaraba/match-make/friendly/join",
         2,
         "MorabarabaMatchMakeRepository",
         "Morabaraba"},
        // Dots and Boxes joins through the Morabaraba join path.
        {"DOT_LINE",
         {},
         "/api/v1/dot-and-box/match-make",
         "/api/v1/morabaraba/match-make/friendly/join",
         2,
         "DotsAndBoxesMatchMakeRepository",
         "DotsAndBoxes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverId + " " + std::to_string(c.players));
        // All rows share one engine, so scripts from the previous row are dropped before this
        // row's paths are set up.
        engine.Http().ClearScripts();
        engine.Http().When(HttpMethod::Post, c.path);
        engine.Http().When(HttpMethod::Delete, c.path);
        engine.Http().When(HttpMethod::Post, c.joinPath);
        engine.Http()
            .When(HttpMethod::Post, c.path + "/with-bot")
            .Reply(200, R"({"message":"OK","data":{}})");
        engine.Http()
            .When(HttpMethod::Post, c.path + "/friendly")
            .Reply(200, R"({"message":"OK","data":{"matchId":"m7"}})");
        ChooseMode(c.tags);
        // Requests pile up across rows, so the checks below index from this starting point instead
        // of from zero.
        const auto before = engine.Http().Requests().size();
        EXPECT_TRUE(Await(Matchmake().StartMatchMake(c.serverId)).Success);
        EXPECT_TRUE(engine.LogContains("MatchmakeService:: StartMatchMake:: Matchmake for '" + c.name +
                                       "' request sent."));
        // The result is an optional that is filled only when a start has left a repository to
        // cancel with.
        auto cancel = Await(Matchmake().CancelMatchMake());
        ASSERT_TRUE(cancel.has_value());
        auto friendly = Await(Matchmake().StartFriendlyMatchMake(c.serverId));
        EXPECT_EQ(friendly.Data.MatchId, "m7");
        // The quotes in the match id force JSON escaping, which the join body is compared against
        // below.
        Await(Matchmake().JoinFriendlyMatchMake("m \"1\"", c.serverId));
        Await(Matchmake().StartMatchMakeWithBot(c.serverId));
        const auto& all = engine.Http().Requests();
        // Five calls were made in the order start, cancel, friendly, join, bot. This must be an
        // ASSERT, since the indexes up to before + 4 would run past the end if one were missing.
        ASSERT_EQ(all.size(), before + 5);
        // Compared as exact text, so spacing and extra keys count too. The SNEKE_LADDER row
        // expects {"playersRequiredToStart":4}.
        const std::string body = "{\"playersRequiredToStart\":" + std::to_string(c.players) + "}";
        EXPECT_EQ(all[before].method, HttpMethod::Post);
        EXPECT_EQ(all[before].path, c.path);
        EXPECT_EQ(all[before].body.value_or(""), body);
        EXPECT_EQ(all[before + 1].method, HttpMethod::Delete);
        EXPECT_EQ(all[before + 1].path, c.path);
        EXPECT_EQ(all[before + 1].body.value_or(""), body);
        EXPECT_EQ(all[before + 2].path, c.path + "/friendly");
        EXPECT_EQ(all[before + 2].body.value_or(""), body);
        EXPECT_EQ(all[before + 3].path, c.joinPath);
        EXPECT_EQ(all[before + 3].body.value_or(""), R"({"matchId":"m \"1\""})");
        EXPECT_EQ(all[before + 4].path, c.path + "/with-bot");
        // The bot request must carry no body at all, which is different from an empty one.
        EXPECT_FALSE(all[before + 4].body.has_value());
        EXPECT_EQ(all[before].Header("Authorization").value_or(""), "Bearer token-me");
        EXPECT_TRUE(engine.LogContains(c.className +
                                       ":: CancelMatchMake:: Cancel matchmake request sent. Data: " + body));
        EXPECT_TRUE(engine.LogContains(c.className +
                                       ":: StartMatchMakeWithBot:: Start matchmake with bot request sent."));
    }
}

// Cancelling does not discard the repository: after one start, a second cancel sends another
// DELETE. Before any start the optional comes back empty and no request goes out, even though a
// mode is chosen.
TEST_F(Services, CancelBeforeAnyStartSendsNothingAndTwoCancelsSendTwo) {
    ChooseMode({"2PLAYER_CASUAL"});
    auto none = Await(Matchmake().CancelMatchMake());
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 0);
    Await(Matchmake().StartMatchMake("MENCH"));
    Await(Matchmake().CancelMatchMake());
    Await(Matchmake().CancelMatchMake());
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/ludo/match-make"), 2);
}

TEST_F(Services, AnUnknownGameFailsTheTaskAndKeepsTheEarlierRepository) {
    ChooseMode({"2PLAYER_CASUAL"});
    Await(Matchmake().StartMatchMake("MORABARABA"));
    const auto sent = engine.Http().Requests().size();
    // Server ids are case sensitive: "MENCH" is a known game, "mench" is not.
    auto task = Matchmake().StartMatchMake("mench");
    // Await is avoided here because it calls Result(), which throws for a faulted task before the
    // state could be checked.
    ASSERT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 1));
    ASSERT_TRUE(task.IsFaulted());
    try {
        task.Result();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "MatchmakeService:: CreateRepository:: entered game is not defined");
    }
    EXPECT_EQ(engine.Http().Requests().size(), sent);
    // The failed start must not replace the repository from the MORABARABA start, so this cancel
    // still goes to the morabaraba path.
    Await(Matchmake().CancelMatchMake());
    EXPECT_EQ(Count(HttpMethod::Delete, "/api/v1/morabaraba/match-make"), 1);
}

// MENCH is a valid id, so the missing mode alone causes the failure. It arrives as a faulted task,
// not as an exception from the call itself.
TEST_F(Services, WithoutAChosenModeNothingIsSent) {
    auto task = Matchmake().StartMatchMake("MENCH");
    ASSERT_TRUE(engine.RunUntil([&] { return task.IsCompleted(); }, 1));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/ludo/match-make"), 0);
}

TEST_F(Services, LeaveAndChatGoToTheMatchPaths) {
    Await(Matches().LeaveGame("m1"));
    auto leave = Sent(HttpMethod::Post, "/api/v1/matches/m1/leave");
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_FALSE(leave[0].body.has_value());
    EXPECT_TRUE(engine.LogContains("MatchesRepository:: LeaveGame:: Leave game request sent!"));
    // The quotes and the line break must survive JSON encoding. The body is parsed back to compare
    // the content, while the log line is matched against the raw encoded text.
    Await(Matches().SendMessage("m1", "say \"hi\"\nthere"));
    auto chat = Sent(HttpMethod::Post, "/api/v1/matches/m1/chat/messages");
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(BodyOf(chat[0])["content"], "say \"hi\"\nthere");
    EXPECT_TRUE(
        engine.LogContains("MatchesRepository:: SendMessage:: Chat message sent!. Body: " + *chat[0].body));
}

TEST_F(Services, GamesListIsKeptOnSuccessAndAFailureLeavesIt) {
    // Times(1) uses this reply up on the first fetch, so the second fetch gets the 500 scripted
    // further down. The two rewards share a player count on purpose.
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/games/user")
        .Reply(200, R"({"message":"OK","data":[{"id":"g1","name":"MENCH","isAvailable":true,"cost":50,
            "rewards":[{"id":"r1","playersCount":2,"winnerCoinReward":100},{"id":"r2","playersCount":2,"winnerCoinReward":7}]}]})")
        .Times(1);
    auto ok = Await(Games().GetGames());
    ASSERT_TRUE(ok.Success);
    ASSERT_TRUE(Games().CurrentGames().has_value());
    const auto& game = Games().CurrentGames()->front();
    ASSERT_NE(game.GetRewardByPlayerCount(2), nullptr);
    // With duplicate player counts the first reward in the list wins, so 100 is expected and not
    // 7.
    EXPECT_EQ(game.GetRewardByPlayerCount(2)->WinnerCoinReward, 100);
    // A count without a reward gives a null pointer, so callers have to check before
    // dereferencing.
    EXPECT_EQ(game.GetRewardByPlayerCount(4), nullptr);
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/games/user")
        .Reply(500, R"({"message":"internalError","data":null})");
    auto failed = Await(Games().GetGames());
    EXPECT_FALSE(failed.Success);
    // On a failed reply, the message field of the body becomes the error code.
    EXPECT_EQ(failed.ErrorCode.value_or(""), "internalError");
    // The list from the first fetch is still there, so a failed refresh does not empty it.
    EXPECT_EQ(Games().CurrentGames()->front().Name, "MENCH");
}

// Ids are percent-encoded into the path: "u/1" becomes "u%2F1", which keeps its slash from adding
// a path segment. An empty game id leaves a path ending in a slash, and two spaces in a row in the
// rank log line.
TEST_F(Services, StatisticsLeaderboardAndRankPaths) {
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/game-stats/user")
        .Reply(200, R"({"message":"OK","data":[]})");
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/game-stats/user/u%2F1")
        .Reply(200, R"({"message":"OK","data":[]})");
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/game-stats/leaderboard/")
        .Reply(200, R"({"message":"OK","data":[]})");
    engine.Http()
        .When(HttpMethod::Get, "/api/v1/game-stats/rank/")
        .Reply(200, R"({"message":"OK","data":{"rank":3,"xp":40}})");
    EXPECT_TRUE(Await(Games().GetGameStats()).Success);
    EXPECT_TRUE(Await(Games().GetGameStats("u/1")).Success);
    EXPECT_TRUE(Await(Games().GetLeaderboard("")).Success);
    auto rank = Await(Games().GetPlayerRank(""));
    EXPECT_EQ(rank.Data.Rank, 3);
    EXPECT_TRUE(
        engine.LogContains("GamesRepository:: GetGameStats:: Get games stats for user u/1 request sent!"));
    EXPECT_TRUE(
        engine.LogContains("GamesRepository:: GetPlayerRank:: Get player rank of game  request sent!"));
}

TEST_F(Services, HandleEndPostsTheRowsUnderResults) {
    Game::Network::Rest::Services::Games::PlayerResult row;
    row.UserId = "Bot 7";
    row.Score = 3;
    row.Result = Game::Network::Rest::Services::Games::ResultType::Win;
    row.IsBot = true;
    Await(Games().LudoGame().HandleEnd("m9", {row}));
    auto sent = Sent(HttpMethod::Post, "/api/v1/ludo/handle-end/m9");
    ASSERT_EQ(sent.size(), 1u);
    // An exact text match that fixes key order and naming: UserId is sent as "id", Win as "WIN",
    // and isVip goes out as false although the row never sets it.
    EXPECT_EQ(*sent[0].body,
              R"({"results":[{"id":"Bot 7","score":3,"result":"WIN","isBot":true,"isVip":false}]})");
    EXPECT_TRUE(engine.LogContains("LudoGame:: HandleEnd:: End game request sent. Body: " + *sent[0].body));
    const std::vector<std::pair<std::string, std::string>> paths = {{"snake-ladder", "SnakeLadderGame"},
                                                                    {"morabaraba", "MorabarabaGame"},
                                                                    {"dot-and-box", "DotsAndBoxesGame"},
                                                                    {"esm-famil", "EsmfamilGame"}};
    // With no rows the body still holds an empty results array. Path word and logged class name
    // are paired in the table above because neither can be derived from the other, as with
    // "dot-and-box" and DotsAndBoxesGame.
    Await(Games().SnakeLadderGame().HandleEnd("m9", {}));
    Await(Games().MorahbarabaGame().HandleEnd("m9", {}));
    Await(Games().DotsAndBoxesGame().HandleEnd("m9", {}));
    Await(Games().EsmfamilGame().HandleEnd("m9", {}));
    for (const auto& [word, name] : paths) {
        EXPECT_EQ(Count(HttpMethod::Post, "/api/v1/" + word + "/handle-end/m9"), 1) << word;
        EXPECT_TRUE(engine.LogContains(name + ":: HandleEnd:: End game request sent. Body: {\"results\":[]}"))
            << name;
    }
}

} // namespace
