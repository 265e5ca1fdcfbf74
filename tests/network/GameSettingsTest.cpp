/*
 * Checks by table how total XP maps to a level and its bounds, and how version texts are parsed,
 * compared and used to announce an update or block entry.
 */
#include "network/settings/LevelCalculator.h"
#include "network/settings/Models.h"

#include <gtest/gtest.h>

using Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse;
using Game::Network::Rest::Services::GameSettings::Models::Version;

TEST(LevelCalculator, Table) {
    const std::vector<int64_t> t{0, 100, 300, 600};
    // The level is the number of thresholds reached: 150 has passed 0 and 100, so level 2, between
    // 100 and 300. Past the last one, 700 is capped to 600 and next stays 600. The row around 1 <<
    // 24 needs whole-number arithmetic, as a 32-bit float cannot hold that value plus 1.
    struct Case {
        std::vector<int64_t> levels;
        int64_t total;
        int level;
        int64_t next, previous, capped;
    } cases[] = {
        {t, 150, 2, 300, 100, 150}, {t, 700, 4, 600, 300, 600},
        {t, -5, 0, 0, 0, -5},       {t, 100, 2, 300, 100, 100},
        {t, 0, 1, 100, 0, 0},       {{}, 42, 0, 0, 0, 42},
        {{50}, 70, 1, 50, 0, 50},   {{0, (1 << 24)}, (1 << 24) + 1, 2, (1 << 24), 0, (1 << 24)},
    };
    for (auto& c : cases) {
        auto r = LevelCalculator::Calculate(c.levels, c.total);
        EXPECT_EQ(r.CurrentLevel, c.level) << c.total;
        EXPECT_EQ(r.NextLevelNeededXP, c.next) << c.total;
        EXPECT_EQ(r.PreviousLevelNeededXP, c.previous) << c.total;
        EXPECT_EQ(r.TotalXP, c.capped) << c.total;
    }
}

TEST(GameSettings, VersionsAndNotes) {
    // Parts compare as numbers, so 1.10 is above 1.9, and a missing part ranks below a zero, so
    // 1.2 is below 1.2.0.
    struct Case {
        std::string a, b;
        int cmp;
    } cases[] = {{"1.2", "1.2.0", -1}, {"1.2.0", "1.2.0", 0}, {"1.10", "1.9", 1}, {"0.1.0.1", "0.1.0", 1}};
    for (auto& c : cases)
        EXPECT_EQ(Compare(*Version::Parse(c.a), *Version::Parse(c.b)), c.cmp) << c.a << " " << c.b;
    // Two to four non-negative numeric parts are needed.
    for (const char* bad : {"1", "1.2.3.4.5", "a.b", "1..2", "", "-1.0"})
        EXPECT_FALSE(Version::Parse(bad)) << bad;

    GameSettingsResponse s;
    s.LatestVersion = s.AllowedVersion = BOARDGAMES_VERSION; // equal to the app's
    EXPECT_FALSE(s.IsUpdateAvailable());
    EXPECT_TRUE(s.IsAllowedToEnter());
    s.LatestVersion = "99.0.0";
    EXPECT_TRUE(s.IsUpdateAvailable());
    s.AllowedVersion = "not a version"; // blocks nothing
    EXPECT_TRUE(s.IsAllowedToEnter());
    s.UpdateLogEn = "en";
    s.UpdateLogFa = "fa";
    EXPECT_EQ(s.UpdateLog("en-US"), "en");
    EXPECT_EQ(s.UpdateLog("fa"), "fa");
}
