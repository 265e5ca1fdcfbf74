/*
 * Checks TimeSpan, a signed length of time in milliseconds. Days, Hours, Minutes, Seconds and
 * Milliseconds split the span into parts, whereas the Total methods express the whole span in one
 * unit. Constructors and operators are compared through the millisecond count, including at the
 * int64 limits.
 */
#include "engine/text/TimeSpan.h"

#include <gtest/gtest.h>

using Engine::Text::TimeSpan;

TEST(TimeSpan, ComponentsAreTruncated) {
    struct Case {
        std::int64_t ms;
        std::int64_t days;
        int hours, minutes, seconds, milliseconds;
    };
    // Parts of a negative span carry its sign, so they still add up: -90 minutes is -1 hour and
    // -30 minutes, not -2 hours and +30.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {999, 0, 0, 0, 0, 999},
        {(3 * 60 + 59) * 60000, 0, 3, 59, 0, 0}, // 3 h 59 min is 3 hours, not 4
        {(3 * 3600 + 59 * 60 + 59) * 1000 + 999, 0, 3, 59, 59, 999},
        {86399999, 0, 23, 59, 59, 999},
        {86400000, 1, 0, 0, 0, 0},
        {(2 * 86400 + 5 * 3600 + 7 * 60 + 9) * 1000 + 11, 2, 5, 7, 9, 11},
        {-90 * 60000, 0, -1, -30, 0, 0}, // negative spans truncate toward zero
        {-1500, 0, 0, 0, -1, -500},
        {-86400000 - 1, -1, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        // Names the failing row by its millisecond count, since the checks below show just one
        // part.
        SCOPED_TRACE(c.ms);
        auto t = TimeSpan::FromMilliseconds(c.ms);
        EXPECT_EQ(t.Days(), c.days);
        EXPECT_EQ(t.Hours(), c.hours);
        EXPECT_EQ(t.Minutes(), c.minutes);
        EXPECT_EQ(t.Seconds(), c.seconds);
        EXPECT_EQ(t.Milliseconds(), c.milliseconds);
    }
}

TEST(TimeSpan, TotalsAndConstructors) {
    // 5400500 ms is 1 h 30 min 0.5 s, so the half second must survive as a fraction in the larger
    // units.
    auto t = TimeSpan::FromMilliseconds(5400500);
    EXPECT_EQ(t.TotalMilliseconds(), 5400500);
    EXPECT_DOUBLE_EQ(t.TotalSeconds(), 5400.5);
    EXPECT_DOUBLE_EQ(t.TotalMinutes(), 90.008333333333333);
    EXPECT_DOUBLE_EQ(t.TotalHours(), 1.5001388888888889);
    EXPECT_DOUBLE_EQ(TimeSpan::FromHours(36).TotalDays(), 1.5);
    EXPECT_EQ(TimeSpan::FromSeconds(15).TotalMilliseconds(), 15000);
    EXPECT_EQ(TimeSpan::FromMinutes(10).TotalMilliseconds(), 600000);
    EXPECT_EQ(TimeSpan::FromDays(2).TotalMilliseconds(), 172800000);
    EXPECT_EQ(TimeSpan::FromMinutes(10) - TimeSpan::FromSeconds(15), TimeSpan::FromMilliseconds(585000));
    EXPECT_EQ(-TimeSpan::FromSeconds(1), TimeSpan::FromMilliseconds(-1000));
    EXPECT_LT(TimeSpan::FromSeconds(1), TimeSpan::FromSeconds(2));
}

// Results past either int64 limit stay at that limit, since signed overflow is undefined
// behaviour. This covers the unit conversion too: INT64_MIN / 10 seconds fits, but 1000 times that
// does not.
TEST(TimeSpan, ArithmeticSaturates) {
    EXPECT_EQ(TimeSpan::FromDays(INT64_MAX).TotalMilliseconds(), INT64_MAX);
    EXPECT_EQ(TimeSpan::FromSeconds(INT64_MIN / 10).TotalMilliseconds(), INT64_MIN);
    EXPECT_EQ((TimeSpan::FromMilliseconds(INT64_MAX) + TimeSpan::FromMilliseconds(1)).TotalMilliseconds(),
              INT64_MAX);
    // The negation of INT64_MIN would be one above INT64_MAX, so it ends at INT64_MAX.
    EXPECT_EQ((-TimeSpan::FromMilliseconds(INT64_MIN)).TotalMilliseconds(), INT64_MAX);
    EXPECT_EQ((TimeSpan::FromMilliseconds(INT64_MIN) - TimeSpan::FromMilliseconds(1)).TotalMilliseconds(),
              INT64_MIN);
}
