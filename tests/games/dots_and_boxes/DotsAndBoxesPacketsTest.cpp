/*
 * Checks the JSON form of a drawn line in both directions and the two player lookups of the match
 * state. A packet goes out through ToString and comes back through Engine::Json::FromText, which
 * throws JsonReadError for text it cannot map. The lookups depend on the "user_id" kept in
 * SaveManager, so that test resets and fills the store before it reads a response.
 */
#include "engine/json/JsonReadError.h"
#include "engine/testing/TestEngine.h"
#include "foundation/SaveManager.h"
#include "games/dots_and_boxes/DotsAndBoxesPackets.h"

#include <gtest/gtest.h>

using Game::Network::Rest::Services::Games::Models::DotsAndBoxesInfoResponse;
using Game::Network::Socket::Games::DotsAndBoxes::Models::AddLinePacket;
using Games::DotsAndBoxes::Direction;

TEST(DotsAndBoxesPackets, ALineReadsAndWritesItsWireFormAndAnUnknownDirectionDoesNotRead) {
    // With no user id the key is left out of the text; it is not written as null.
    EXPECT_EQ(AddLinePacket(2, 0, Direction::Horizontal, false).ToString(),
              R"({"posX":2,"posY":0,"direction":"HORIZONTAL","hasCompletedBox":false})");
    EXPECT_EQ(AddLinePacket("u1", 0, 3, Direction::Vertical, true).ToString(),
              R"({"userId":"u1","posX":0,"posY":3,"direction":"VERTICAL","hasCompletedBox":true})");
    const auto read = Engine::Json::FromText<AddLinePacket>(
        R"({"userId":"u1","posX":0,"posY":3,"direction":"VERTICAL","hasCompletedBox":true})");
    EXPECT_EQ(read.UserId, std::optional<std::string>("u1"));
    // Key() puts the direction before the coordinates: posX 0 and posY 3 become {Vertical, 0, 3}.
    EXPECT_EQ(read.Key(), (Games::DotsAndBoxes::LineKey{Direction::Vertical, 0, 3}));
    EXPECT_TRUE(read.HasCompletedBox);
    EXPECT_THROW(Engine::Json::FromText<AddLinePacket>(R"({"posX":0,"posY":0,"direction":"DIAGONAL"})"),
                 Engine::Json::JsonReadError);
    EXPECT_THROW(Engine::Json::FromText<AddLinePacket>(R"("line")"), Engine::Json::JsonReadError);
}

TEST(DotsAndBoxesPackets, TheMatchStateFindsTheLocalPlayerAndTheOpponent) {
    Engine::Testing::TestEngine engine;
    SaveManager::ResetForRestart();
    SaveManager::Set<std::string>("user_id", "me");
    auto info = Engine::Json::FromText<DotsAndBoxesInfoResponse>(
        R"({"players":[{"userId":"me","score":3}],"turnUserId":"me"})");
    ASSERT_NE(info.MyUser(), nullptr);
    EXPECT_EQ(info.MyUser()->Score, 3);
    // only the local player listed: no opponent
    EXPECT_EQ(info.OpponentUser(), nullptr);
    info.Players.push_back({"opp", 5});
    ASSERT_NE(info.OpponentUser(), nullptr);
    EXPECT_EQ(info.OpponentUser()->UserId, "opp");
    // A second entry with the local id makes the lookup ambiguous, and MyUser throws instead of
    // picking one.
    info.Players.push_back({"me", 1});
    EXPECT_THROW(info.MyUser(), std::runtime_error);
}
