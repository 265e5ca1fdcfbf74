/*
 * Feeds command lines to App::ParseOptions and checks what App::MakeClock and App::LogFileOf make
 * of the resulting options. The parser returns an empty optional when it accepts the arguments, so
 * ASSERT_FALSE on Parse means accepted and EXPECT_TRUE means refused.
 */
#include "app/Options.h"
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::optional<std::string> Parse(std::vector<const char*> args, App::Options& out) {
    // The parser takes a whole argv, so a program name goes in front of the arguments.
    args.insert(args.begin(), "boardgames");
    return App::ParseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), out);
}
} // namespace

TEST(Options, TheVirtualClockStartsAtTheWallClockOrAtTheGivenTime) {
    const int64_t before = Engine::RealClock().UtcNowMs();
    App::Options wall;
    ASSERT_FALSE(Parse({"--virtual-time"}, wall));
    auto clock = App::MakeClock(wall);
    ASSERT_TRUE(clock->IsVirtual());
    // The start time is not known exactly, so it is held between two readings of the real clock,
    // one before the parse and one after.
    EXPECT_GE(clock->UtcNowMs(), before);
    EXPECT_LE(clock->UtcNowMs(), Engine::RealClock().UtcNowMs());
    EXPECT_EQ(clock->LocalOffsetMinutes(), Engine::RealClock().LocalOffsetMinutes());

    App::Options given;
    ASSERT_FALSE(Parse({"--virtual-time", "--start-time", "2030-05-06T07:08:09Z"}, given));
    auto fixed = App::MakeClock(given);
    // 22040 days of 86400 s and 25689 s for 07:08:09 give 1904281689 s, here in milliseconds.
    EXPECT_EQ(fixed->UtcNowMs(), 1904281689000);
    // The cast holds only because --virtual-time was given.
    static_cast<Engine::VirtualClock&>(*fixed).AdvanceSeconds(2);
    EXPECT_EQ(fixed->UtcNowMs(), 1904281691000);

    App::Options bad;
    EXPECT_TRUE(Parse({"--virtual-time", "--start-time", "soon"}, bad));
    App::Options realWithStart;
    EXPECT_TRUE(Parse({"--start-time", "2030-05-06"}, realWithStart)); // only the virtual clock can be set
    App::Options real;
    ASSERT_FALSE(Parse({}, real));
    EXPECT_FALSE(App::MakeClock(real)->IsVirtual());
}

TEST(Options, AtTheTerminalTheLogGoesToAFileInTheDataFolder) {
    App::Options terminal;
    EXPECT_EQ(App::LogFileOf(terminal, "/data"), "/data/boardgames.log");
    App::Options given;
    given.logFile = "/tmp/x.log";
    EXPECT_EQ(App::LogFileOf(given, "/data"), "/tmp/x.log");
    App::Options script;
    script.script = "run.script";
    EXPECT_EQ(App::LogFileOf(script, "/data"), ""); // scripts keep the log on stderr
}
