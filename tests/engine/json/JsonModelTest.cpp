#include "engine/core/Console.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::Json::Field;
using Engine::Json::Omit;
using Engine::Json::Value;

enum class Gender { Male, Female };
constexpr auto JsonEnumStrings(Gender) {
    return Engine::Json::EnumStrings<Gender>({{Gender::Male, "M"}, {Gender::Female, "F"}});
}

enum class Role { Player, Admin, Unknown };
constexpr auto JsonEnumStrings(Role) {
    return Engine::Json::EnumStrings<Role>(
        {{Role::Player, "player"}, {Role::Admin, "admin"}, {Role::Unknown, "unknown"}}, Role::Unknown);
}

struct Player {
    std::string id;
    std::int32_t score = 0;
    std::int32_t level = 1;
    bool isBot = false;
    Gender gender = Gender::Male;
    Role role = Role::Player;
    std::optional<std::string> avatar;
    Omit<std::string> userId;

    ENGINE_JSON_FIELDS(Field("id", &Player::id), Field("score", &Player::score),
                       Field("level", &Player::level), Field("isBot", &Player::isBot),
                       Field("gender", &Player::gender), Field("role", &Player::role),
                       Field("avatar", &Player::avatar), Field("userId", &Player::userId))
    bool operator==(const Player&) const = default;
};

struct Match {
    std::string matchId;
    std::vector<Player> players;
    std::int64_t startedAt = 0;
    double ratio = 0;
    float volume = 1.0f;
    std::optional<std::int32_t> winner;
    std::vector<std::optional<std::int32_t>> scores;

    // Written by hand, without the macro.
    static constexpr auto JsonFields() {
        return std::tuple{Field("matchId", &Match::matchId),     Field("players", &Match::players),
                          Field("startedAt", &Match::startedAt), Field("ratio", &Match::ratio),
                          Field("volume", &Match::volume),       Field("winner", &Match::winner),
                          Field("scores", &Match::scores)};
    }
    bool operator==(const Match&) const = default;
};

struct Envelope {
    bool isSuccess = false;
    Match data;
    Value extra;
    ENGINE_JSON_FIELDS(Field("isSuccess", &Envelope::isSuccess), Field("data", &Envelope::data),
                       Field("extra", &Envelope::extra))
};

Player SamplePlayer(std::string id) {
    Player p;
    p.id = std::move(id);
    p.score = 12;
    p.gender = Gender::Female;
    return p;
}

} // namespace

TEST(JsonModel, WritesMembersInDeclaredOrderWithWireKeys) {
    Player p = SamplePlayer("u1");
    EXPECT_EQ(Engine::Json::ToText(p), R"({"id":"u1","score":12,"level":1,"isBot":false,"gender":"F",)"
                                       R"("role":"player","avatar":null})");

    p.avatar = "a.png";
    p.userId = "me";
    EXPECT_EQ(Engine::Json::ToText(p), R"({"id":"u1","score":12,"level":1,"isBot":false,"gender":"F",)"
                                       R"("role":"player","avatar":"a.png","userId":"me"})");
}

TEST(JsonModel, UnsetOmitIsLeftOutButUnsetOptionalIsNull) {
    Player p;
    Value v = Engine::Json::ToJson(p);
    EXPECT_FALSE(v.contains("userId"));
    ASSERT_TRUE(v.contains("avatar"));
    EXPECT_TRUE(v["avatar"].is_null());

    // An Omit with an empty text is set, so it is written.
    p.userId = "";
    EXPECT_EQ(Engine::Json::ToJson(p)["userId"], "");
}

TEST(JsonModel, WritesNestedModelsVectorsAndNumbers) {
    Match m;
    m.matchId = "m1";
    m.players = {SamplePlayer("a"), SamplePlayer("b")};
    m.startedAt = 1700000000123;
    m.ratio = 0.25;
    m.volume = 0.1f;
    m.winner = 1;
    m.scores = {3, std::nullopt};
    Value v = Engine::Json::ToJson(m);
    EXPECT_EQ(v["players"].size(), 2u);
    EXPECT_EQ(v["players"][1]["id"], "b");
    EXPECT_EQ(Engine::Json::Dump(v["startedAt"]), "1700000000123");
    EXPECT_EQ(Engine::Json::Dump(v["volume"]), "0.1"); // shortest text of the float, not 0.10000000149011612
    EXPECT_EQ(Engine::Json::Dump(v["scores"]), "[3,null]");
}

TEST(JsonModel, RoundTripGivesTheSameModel) {
    Match m;
    m.matchId = "m-é";
    m.players = {SamplePlayer("a"), SamplePlayer("b")};
    m.players[1].userId = "x";
    m.players[1].avatar = "";
    m.players[0].role = Role::Admin;
    m.startedAt = INT64_MIN;
    m.ratio = -1e-300;
    m.volume = 3.4028235e38f;
    m.winner = INT32_MIN;
    m.scores = {std::nullopt, INT32_MAX};
    EXPECT_EQ(Engine::Json::FromText<Match>(Engine::Json::ToText(m)), m);
}

TEST(JsonModel, ReadingIgnoresUnknownKeysAndKeepsDefaultsForMissingOrNull) {
    auto p = Engine::Json::FromText<Player>(
        R"({"id":"u","extra":{"deep":[1,2]},"level":null,"score":null,"avatar":null,"isBot":true})");
    EXPECT_EQ(p.id, "u");
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.score, 0);
    EXPECT_TRUE(p.isBot);
    EXPECT_FALSE(p.avatar.has_value());
    EXPECT_FALSE(p.userId.has_value());

    auto m =
        Engine::Json::FromText<Match>(R"({"volume":null,"players":[null,{"id":"b"}],"scores":[null,4]})");
    EXPECT_EQ(m.volume, 1.0f);
    ASSERT_EQ(m.players.size(), 2u);
    EXPECT_EQ(m.players[0], Player{}); // a null element reads as a default element
    EXPECT_EQ(m.players[1].id, "b");
    EXPECT_EQ(m.scores, (std::vector<std::optional<std::int32_t>>{std::nullopt, 4}));

    // A null root gives the default model.
    EXPECT_EQ(Engine::Json::FromText<Match>("null"), Match{});
}

TEST(JsonModel, ReadsNumbersAtTheEdgesOfTheirRanges) {
    auto m = Engine::Json::FromText<Match>(
        R"({"winner":2147483647,"startedAt":-9223372036854775808,"volume":2,"ratio":5,"players":[{"score":-2147483648}]})");
    EXPECT_EQ(m.winner, INT32_MAX);
    EXPECT_EQ(m.startedAt, INT64_MIN);
    EXPECT_EQ(m.volume, 2.0f);
    EXPECT_EQ(m.ratio, 5.0);
    EXPECT_EQ(m.players.at(0).score, INT32_MIN);
    EXPECT_EQ(Engine::Json::FromText<Match>(R"({"startedAt":9223372036854775807})").startedAt, INT64_MAX);
}

TEST(JsonModel, ReadErrorsNameTheKeyPath) {
    struct Case {
        const char* text;
        const char* what;
    };
    const Case cases[] = {
        {R"({"data":{"matchId":5}})", "data.matchId: expected string, got integer"},
        {R"({"data":{"players":[{"id":"a"},{"id":"b"},{"id":7}]}})",
         "data.players[2].id: expected string, got integer"},
        {R"({"data":{"players":[{"score":2147483648}]}})", "data.players[0].score: int32 out of range"},
        {R"({"data":{"players":[{"score":-2147483649}]}})", "data.players[0].score: int32 out of range"},
        {R"({"data":{"players":[{"score":1.5}]}})", "data.players[0].score: expected integer, got number"},
        {R"({"data":{"players":[{"score":"1"}]}})", "data.players[0].score: expected integer, got string"},
        {R"({"data":{"players":[{"isBot":"true"}]}})", "data.players[0].isBot: expected bool, got string"},
        {R"({"data":{"players":[{"isBot":1}]}})", "data.players[0].isBot: expected bool, got integer"},
        {R"({"data":{"players":[{"gender":"X"}]}})", R"(data.players[0].gender: unknown value "X")"},
        {R"({"data":{"players":[{"gender":0}]}})", "data.players[0].gender: expected string, got integer"},
        {R"({"data":{"players":[{"avatar":false}]}})", "data.players[0].avatar: expected string, got bool"},
        {R"({"data":{"players":[{"userId":[]}]}})", "data.players[0].userId: expected string, got array"},
        {R"({"data":{"players":[[]]}})", "data.players[0]: expected object, got array"},
        {R"({"data":{"players":{}}})", "data.players: expected array, got object"},
        {R"({"data":{"scores":[1,"2"]}})", "data.scores[1]: expected integer, got string"},
        {R"({"data":{"startedAt":9223372036854775808}})", "data.startedAt: int64 out of range"},
        {R"({"data":{"startedAt":1e3}})", "data.startedAt: expected integer, got number"},
        {R"({"data":{"volume":1e39}})", "data.volume: float out of range"},
        {R"({"data":{"volume":-3.4028236e38}})", "data.volume: float out of range"},
        {R"({"data":{"ratio":"0.5"}})", "data.ratio: expected number, got string"},
        {R"({"data":"x"})", "data: expected object, got string"},
        {R"({"isSuccess":"yes"})", "isSuccess: expected bool, got string"},
        {R"([])", "<root>: expected object, got array"},
        {R"({"data":)", "<root>: invalid JSON at byte 9"},
        {R"({"data":{}} x)", "<root>: invalid JSON at byte 13"},
        {"", "<root>: invalid JSON at byte 1"},
        {"{\"data\":{\"matchId\":\"\xff\"}}", "<root>: invalid JSON at byte 21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)Engine::Json::FromText<Envelope>(c.text);
            ADD_FAILURE() << "no JsonReadError";
        } catch (const Engine::Json::JsonReadError& e) {
            EXPECT_STREQ(e.what(), c.what);
        }
    }
}

TEST(JsonModel, ReadErrorsNeverQuoteTheValue) {
    const char* texts[] = {
        R"({"data":{"matchId":{"token":"s3cr3t"}}})",
        R"({"data":{"players":[{"score":"s3cr3t"}]}})",
        R"({"data":{"matchId":"s3cr3t)",
        R"({"data":{"matchId":"s3cr3t"})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        try {
            (void)Engine::Json::FromText<Envelope>(text);
            ADD_FAILURE() << "no JsonReadError";
        } catch (const Engine::Json::JsonReadError& e) {
            EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << e.what();
        }
    }
}

TEST(JsonModel, UnknownEnumTextReadsAsTheDeclaredFallbackWithAWarning) {
    Engine::Console::StartCapture();
    auto p = Engine::Json::FromText<Player>(R"({"role":"moderator"})");
    bool warned = Engine::Console::CapturedContains(R"(role: unknown value "moderator", read as "unknown")");
    auto lines = Engine::Console::Captured();
    Engine::Console::StopCapture();
    EXPECT_EQ(p.role, Role::Unknown);
    EXPECT_TRUE(warned);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].channel, Engine::LogChannel::Warning);

    // A known text reads as itself, without a line.
    Engine::Console::StartCapture();
    EXPECT_EQ(Engine::Json::FromText<Player>(R"({"role":"admin"})").role, Role::Admin);
    EXPECT_TRUE(Engine::Console::Captured().empty());
    Engine::Console::StopCapture();
}

TEST(JsonModel, EnumHelpersAndUndeclaredValues) {
    EXPECT_EQ(Engine::Json::EnumText(Gender::Female), "F");
    EXPECT_EQ(Engine::Json::ParseEnum<Gender>("M"), Gender::Male);
    EXPECT_EQ(Engine::Json::ParseEnum<Gender>("m"), std::nullopt); // exact, case included
    EXPECT_EQ(Engine::Json::ParseEnum<Role>("moderator"), std::nullopt);

    // A value outside the table is written as null, with an error line, and never throws.
    Engine::Console::StartCapture();
    Value v = Engine::Json::ToJson(static_cast<Gender>(7));
    bool logged = Engine::Console::CapturedContains("enum value 7");
    Engine::Console::StopCapture();
    EXPECT_TRUE(v.is_null());
    EXPECT_TRUE(logged);
}

TEST(JsonModel, RawValueMembersAreKeptAsTheyAre) {
    auto e = Engine::Json::FromText<Envelope>(R"({"extra":{"b":1,"a":[true,null]}})");
    EXPECT_EQ(Engine::Json::Dump(e.extra), R"({"b":1,"a":[true,null]})");
    EXPECT_EQ(Engine::Json::Dump(Engine::Json::ToJson(e)["extra"]), R"({"b":1,"a":[true,null]})");
}

TEST(JsonModel, TopLevelVectorsAndScalars) {
    auto players = Engine::Json::FromText<std::vector<Player>>(R"([{"id":"a"},{"id":"b","gender":"F"}])");
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].gender, Gender::Female);
    EXPECT_EQ(Engine::Json::ToText(std::vector<std::string>{"x", "y"}), R"(["x","y"])");
    EXPECT_EQ(Engine::Json::FromText<std::int32_t>("42"), 42);
    EXPECT_THROW((void)Engine::Json::FromText<std::vector<Player>>(R"([{"id":1}])"),
                 Engine::Json::JsonReadError);
}

namespace {
struct BaseRecord {
    std::string id;
    ENGINE_JSON_FIELDS(Field("id", &BaseRecord::id))
};
struct DerivedRecord : BaseRecord {
    Omit<Player> owner;
    std::optional<Player> winner;
    std::vector<std::vector<std::int32_t>> grid;
    static constexpr auto JsonFields() {
        return std::tuple_cat(BaseRecord::JsonFields(), std::tuple{Field("owner", &DerivedRecord::owner),
                                                                   Field("winner", &DerivedRecord::winner),
                                                                   Field("grid", &DerivedRecord::grid)});
    }
};
} // namespace

TEST(JsonModel, DerivedModelsAndNestedWrappers) {
    DerivedRecord r;
    r.id = "r1";
    r.grid = {{1, 2}, {}, {3}};
    EXPECT_EQ(Engine::Json::ToText(r), R"({"id":"r1","winner":null,"grid":[[1,2],[],[3]]})");
    r.owner = SamplePlayer("o");
    auto back = Engine::Json::FromText<DerivedRecord>(Engine::Json::ToText(r));
    EXPECT_EQ(back.id, "r1");
    ASSERT_TRUE(back.owner.has_value());
    EXPECT_EQ(*back.owner, SamplePlayer("o"));
    EXPECT_FALSE(back.winner.has_value());
    EXPECT_EQ(back.grid, r.grid);
    try {
        (void)Engine::Json::FromText<DerivedRecord>(
            R"({"owner":{"id":"o","score":"x"},"grid":[[1],[2,true]]})");
        ADD_FAILURE() << "no JsonReadError";
    } catch (const Engine::Json::JsonReadError& e) {
        EXPECT_STREQ(e.what(), "owner.score: expected integer, got string");
        EXPECT_EQ(e.Path(), "owner.score");
        EXPECT_EQ(e.Reason(), "expected integer, got string");
    }
    try {
        (void)Engine::Json::FromText<DerivedRecord>(R"({"grid":[[1],[2,true]]})");
        ADD_FAILURE() << "no JsonReadError";
    } catch (const Engine::Json::JsonReadError& e) {
        EXPECT_STREQ(e.what(), "grid[1][1]: expected integer, got bool");
    }
}
