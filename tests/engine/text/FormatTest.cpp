/*
 * Checks the grouping of integers into comma-separated text and the rounding of floating-point
 * numbers with ties going to the even neighbour. Tables cover ordinary values, and the limits of
 * each type get their own cases, where a simple negation, addition or cast would overflow or lose
 * precision.
 */
#include "engine/text/Format.h"
#include "engine/text/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Engine::Text::Format;
using Engine::Text::Math;

TEST(Format, ThousandsGroupsByThreeWithCommas) {
    struct Case {
        std::int64_t value;
        const char* expected;
    };
    // INT64_MIN has no positive counterpart in 64 bits, so its digits cannot come from plainly
    // negating it.
    const Case cases[] = {
        {1234567, "1,234,567"},
        {1, "1"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {1000000, "1,000,000"},
        {0, ""}, // "#,#" has no required digit
        {-5, "-5"},
        {-1234, "-1,234"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::Thousands(c.value), c.expected) << c.value;
}

TEST(Math, RoundHalfEvenRoundsHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        double expected;
    };
    // Adding 0.5 and flooring would turn 0.49999999999999994 into 1, since the sum rounds up to
    // 1.0. From 2^52 upward doubles have no fraction bits, so such values must come back
    // unchanged.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, -0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-2.6, -3},
        {7, 7},
        {0.49999999999999994, 0},
        {1e300, 1e300},
        {4503599627370495.5, 4503599627370496},
        {-4503599627370497.0, -4503599627370497.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Math::RoundHalfEven(c.value), c.expected) << c.value;
    EXPECT_EQ(Math::RoundHalfEven(2.5f), 2.0f);
    EXPECT_EQ(Math::RoundHalfEven(3.5f), 4.0f);
    // NaN differs from itself, so EXPECT_EQ could not check this result.
    EXPECT_TRUE(std::isnan(Math::RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(Math::RoundHalfEven(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
}

// Out-of-range values clamp to the nearest int32 limit and NaN becomes 0, because a plain cast of
// either is undefined behaviour.
TEST(Math, RoundHalfEvenToInt32Saturates) {
    EXPECT_EQ(Math::RoundHalfEvenToInt32(10.5), 10);
    EXPECT_EQ(Math::RoundHalfEvenToInt32(11.5), 12);
    EXPECT_EQ(Math::RoundHalfEvenToInt32(-11.5), -12);
    EXPECT_EQ(Math::RoundHalfEvenToInt32(3e10), INT32_MAX);
    EXPECT_EQ(Math::RoundHalfEvenToInt32(-3e10), INT32_MIN);
    EXPECT_EQ(Math::RoundHalfEvenToInt32(2147483646.5), 2147483646);
    EXPECT_EQ(Math::RoundHalfEvenToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Math::RoundHalfEvenToInt32(-std::numeric_limits<double>::infinity()), INT32_MIN);
}
