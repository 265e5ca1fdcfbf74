/*
 * Checks the game catalogue in two ways: as GamesSO::Load delivers it, and through
 * GamesSO::Validate on small catalogues built by hand. The tests that load it create a TestEngine
 * first and keep it for their whole length.
 */
#include "engine/assets/AssetError.h"
#include "engine/testing/TestEngine.h"
#include "matches/GamesSO.h"

#include <gtest/gtest.h>

namespace {

TEST(GamesCatalogue, HoldsTheSixGamesWithTheirModesAndBotNames) {
    Engine::Testing::TestEngine engine;
    auto catalogue = GamesSO::Load();
    ASSERT_EQ(catalogue->AvailableGames().size(), 6u);
    const std::vector<std::string> ids = {"MENCH",    "SNEKE_LADDER", "MORABARABA",
                                          "DOT_LINE", "FAMILY_NAME",  "TIC_TAC_TOE"};
    // Compared index by index, so the order of the catalogue is fixed here as well as its content.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(catalogue->AvailableGames()[i]->ServerId(), ids[i]);
    std::shared_ptr<GameInfo> ludo;
    ASSERT_TRUE(catalogue->GetGameInfoByServerId("MENCH", ludo));
    EXPECT_EQ(ludo->ToString(), "Title: Ludo, Scene Name: Ludo, Display Name: LUDO");
    EXPECT_EQ(ludo->GameConfigs().size(), 2u);
    EXPECT_TRUE(ludo->GameConfigs()[0]->CanStartWithBot());
    std::shared_ptr<GameInfo> esm;
    ASSERT_TRUE(catalogue->GetGameInfoByServerId("FAMILY_NAME", esm));
    for (const auto& mode : esm->GameConfigs())
        EXPECT_FALSE(mode->CanStartWithBot());
    EXPECT_NE(catalogue->BotNamesJson().find("\"names\""), std::string::npos);
    EXPECT_EQ(catalogue->GetGameInfoByTitle("Morabaraba")->ServerId(), "MORABARABA");
    EXPECT_EQ(ludo->GetLocalizedDisplayName(), "Ludo");
}

TEST(GamesCatalogue, LookupIsExactAndInactiveModesAreLeftOut) {
    Engine::Testing::TestEngine engine;
    auto catalogue = GamesSO::Load();
    // Starts as a real object, so that the null check below proves that a failed lookup clears the
    // caller's pointer.
    std::shared_ptr<GameInfo> info = std::make_shared<GameInfo>();
    EXPECT_FALSE(catalogue->GetGameInfoByServerId("mench", info));
    EXPECT_EQ(info, nullptr);
    EXPECT_FALSE(catalogue->GetGameInfoByServerId("NOPE", info));
    ASSERT_TRUE(catalogue->GetGameInfoByServerId("SNEKE_LADDER", info));
    // gameConfigs is the full list; GameConfigs() filters it by isActive at each call, so a change
    // made here shows at once.
    for (auto& mode : info->gameConfigs)
        mode->isActive = false;
    EXPECT_TRUE(info->GameConfigs().empty());
    info->gameConfigs[1]->isActive = true;
    ASSERT_EQ(info->GameConfigs().size(), 1u);
    // The two lists do not share indexes: with only the second mode active, entry 0 of the
    // filtered list is entry 1 of the full one.
    EXPECT_EQ(info->GameConfigs()[0], info->gameConfigs[1]);
}

TEST(GamesCatalogue, RejectsModesWhosePlayerCountBreaksTheirTagsAndDuplicateIds) {
    // Builds a game with exactly one mode, using the id as its title too.
    auto make = [](const std::string& id, const std::vector<std::string>& tags, int players) {
        auto g = std::make_shared<GameInfo>();
        g->title = id;
        g->serverId = id;
        auto c = std::make_shared<GameConfig>();
        c->configDefinitions = tags;
        c->playerCount = players;
        g->gameConfigs.push_back(c);
        return g;
    };
    struct Case {
        std::vector<std::shared_ptr<GameInfo>> games;
        bool valid;
    };
    // A 2PLAYER_CASUAL tag demands a player count of 2 and 4PLAYER_CASUAL one of 4, so a mismatch
    // either way is refused. A mode with no tags and 3 players is refused too. In the last row
    // both modes are sound and the repeated id alone is at fault.
    const std::vector<Case> cases = {
        {{make("MENCH", {"2PLAYER_CASUAL"}, 2), make("SNEKE_LADDER", {"4PLAYER_CASUAL"}, 4)}, true},
        {{make("MENCH", {"4PLAYER_CASUAL"}, 2)}, false},
        {{make("MENCH", {"2PLAYER_CASUAL"}, 4)}, false},
        {{make("MORABARABA", {}, 3)}, false},
        {{make("MENCH", {"2PLAYER_CASUAL"}, 2), make("MENCH", {"2PLAYER_CASUAL"}, 2)}, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        GamesSO catalogue;
        catalogue.availableGames = cases[i].games;
        if (cases[i].valid)
            EXPECT_NO_THROW(GamesSO::Validate(catalogue)) << i;
        else
            EXPECT_ANY_THROW(GamesSO::Validate(catalogue)) << i;
    }
}

} // namespace
