/*
 * Pins down the JSON form of the ludo packets and match models: the keys they use on the wire,
 * what an absent member turns into, and which input is refused. The first two tests mostly pass a
 * text through RoundTrip, which reads it, writes it again and hands back the model so that single
 * fields can be checked. The last test calls FromText directly, because its inputs are incomplete
 * or wrong and would not come back as the same text.
 */
#include "games/ludo/LudoPackets.h"
#include "matches/GamesModels.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

namespace Socket = Game::Network::Socket::Games::Ludo::Models;
namespace Rest = Game::Network::Rest::Services::Games::Ludo::Models;
using Game::Network::Rest::Services::Games::PlayerResult;
using Game::Network::Rest::Services::Games::ResultType;

namespace {
// The text reads into the model and the model writes the same text back.
template <class T>
T RoundTrip(const std::string& text) {
    T model = Engine::Json::FromText<T>(text);
    // The comparison is character by character, so the literals need the exact member order and
    // spacing that the model writes. A failed EXPECT still lets the model be returned; an ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_EQ(Engine::Json::ToText(model), text);
    return model;
}
} // namespace

TEST(LudoPacketsTest, SocketPacketsRoundTripWithTheirWireKeys) {
    auto roll = RoundTrip<Socket::DiceRollPacket>(R"({"userId":"u1","diceNumber":6})");
    EXPECT_EQ(roll.UserId, "u1");
    EXPECT_EQ(roll.DiceNumber, 6);

    auto move = RoundTrip<Socket::MoveTokenPacket>(R"({"userId":"u1","tokenId":"u12","toPosition":73})");
    EXPECT_EQ(move.UserId, "u1");
    EXPECT_EQ(move.TokenId, "u12");
    EXPECT_EQ(move.ToPosition, 73);

    auto knock = RoundTrip<Socket::KnockOffTokenPacket>(R"({"token":{"id":"u12","position":5}})");
    EXPECT_EQ(knock.Token.Id, "u12");
    EXPECT_EQ(knock.Token.Position, 5);
}

TEST(LudoPacketsTest, RestModelsRoundTripWithTheirWireKeys) {
    auto info = RoundTrip<Rest::InfoResponse>(
        R"({"players":[{"userId":"a","tokens":[{"id":"a0","position":-1},{"id":"a1","position":-1}]},)"
        R"({"userId":"b","tokens":[]}],"turnUserId":"a"})");
    // ASSERT ends the test here, since the lines below index into the list and would read past its
    // end if it were shorter.
    ASSERT_EQ(info.Players.size(), 2u);
    EXPECT_EQ(info.Players[0].UserId, "a");
    ASSERT_EQ(info.Players[0].Tokens.size(), 2u);
    EXPECT_EQ(info.Players[0].Tokens[1].Id, "a1");
    EXPECT_EQ(info.Players[0].Tokens[1].Position, -1);
    // The member and its wire key differ in word order: UserTurnId is read from turnUserId.
    EXPECT_EQ(info.UserTurnId, "a");

    // the body is made with both values at once
    EXPECT_EQ(Engine::Json::ToText(Rest::MoveTokenPacket(3, false)),
              R"({"toPosition":3,"shouldChangeTurn":false})");
    auto body = RoundTrip<Rest::MoveTokenPacket>(R"({"toPosition":73,"shouldChangeTurn":true})");
    EXPECT_EQ(body.ToPosition, 73);
    EXPECT_TRUE(body.ShouldChangeTurn);

    auto row =
        RoundTrip<PlayerResult>(R"({"id":"Bot 7","score":2,"result":"WIN","isBot":true,"isVip":false})");
    // In this model UserId comes from the key id, not userId as in the socket packets.
    EXPECT_EQ(row.UserId, "Bot 7");
    EXPECT_EQ(row.Result, ResultType::Win);
    EXPECT_TRUE(row.IsBot);
}

TEST(LudoPacketsTest, MissingMembersKeepTheirDefaultsAndWrongTypesAreRefused) {
    auto roll = Engine::Json::FromText<Socket::DiceRollPacket>(R"({"userId":"u1"})");
    EXPECT_EQ(roll.DiceNumber, 0);
    auto info = Engine::Json::FromText<Rest::InfoResponse>("{}");
    EXPECT_TRUE(info.Players.empty());
    EXPECT_THROW(Engine::Json::FromText<Socket::DiceRollPacket>(R"({"userId":"u1","diceNumber":"six"})"),
                 Engine::Json::JsonReadError);
    EXPECT_THROW(Engine::Json::FromText<Socket::MoveTokenPacket>(R"({"tokenId":5})"),
                 Engine::Json::JsonReadError);
    // A result text that matches no known value is an error; it does not fall back to a default.
    EXPECT_THROW(Engine::Json::FromText<PlayerResult>(R"({"result":"BEST"})"), Engine::Json::JsonReadError);
}
