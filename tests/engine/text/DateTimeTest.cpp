/*
 * Checks DateTime, an instant counted in milliseconds from 1970-01-01 UTC, and its link to
 * TimeSpan. Text goes through Parse, which gives an empty optional when it refuses, and comes back
 * through ToIso in one fixed form with three fraction digits and a Z. The tables hold accepted
 * texts with their UTC instants and refused texts; later tests cover calendar parts, round trips
 * and arithmetic. The tests share no state, so their order does not matter.
 */
#include "engine/text/DateTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Engine::Text::DateTime;
using Engine::Text::TimeSpan;

TEST(DateTime, ParseAcceptsTheSupportedFormats) {
    struct Case {
        const char* text;
        const char* iso; // the instant, in UTC
    };
    // An offset is subtracted to reach UTC: 08:05:09+03:30 becomes 04:35:09. A negative one moves
    // forward, so 22:30 on 31 December at -05:00 lands at 03:30 on 1 January. Texts without an
    // offset are read as UTC.
    const Case cases[] = {
        {"2024-03-01", "2024-03-01T00:00:00.000Z"},
        {"2024-03-01 08:05:09", "2024-03-01T08:05:09.000Z"},
        {"2024-03-01T08:05:09", "2024-03-01T08:05:09.000Z"},
        {"2024-03-01T08:05", "2024-03-01T08:05:00.000Z"},
        {"2024-03-01T08:05:09Z", "2024-03-01T08:05:09.000Z"},
        {"2024-03-01t08:05:09z", "2024-03-01T08:05:09.000Z"},
        {"2024-03-01T08:05:09.042Z", "2024-03-01T08:05:09.042Z"},
        {"2024-03-01T08:05:09.5Z", "2024-03-01T08:05:09.500Z"},
        {"2024-03-01T08:05:09.12Z", "2024-03-01T08:05:09.120Z"},
        {"2024-03-01T08:05:09.1239999", "2024-03-01T08:05:09.123Z"}, // cut, not rounded
        {"2024-03-01T08:05:09.123456789+00:00", "2024-03-01T08:05:09.123Z"},
        {"2024-03-01T08:05:09+03:30", "2024-03-01T04:35:09.000Z"},
        {"2024-03-01T08:05:09.250+0330", "2024-03-01T04:35:09.250Z"},
        {"2024-03-01T02:00:00+03", "2024-02-29T23:00:00.000Z"}, // into the leap day
        {"2024-12-31T22:30:00-05:00", "2025-01-01T03:30:00.000Z"},
        {"2024-03-01 08:05:09.7", "2024-03-01T08:05:09.700Z"},
        {"1970-01-01T00:00:00Z", "1970-01-01T00:00:00.000Z"},
        {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
        {"0001-01-01", "0001-01-01T00:00:00.000Z"},
        {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
        {"2000-02-29", "2000-02-29T00:00:00.000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = DateTime::Parse(c.text);
        // ASSERT leaves the test here on a refusal, because the next line dereferences the
        // optional.
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->ToIso(), c.iso);
    }
}

// Fields have a fixed width, and the whole text must be used up, so spaces or letters around a
// good date refuse it. Nine fraction digits pass in the table above, while ten are refused here.
// 1900 is not a leap year, as centuries need to divide by 400.
TEST(DateTime, ParseRefusesOtherTexts) {
    const char* texts[] = {
        "",
        "2024",
        "2024-3-1",
        "2024-03-1",
        "24-03-01",
        "2024/03/01",
        "2024-13-01",
        "2024-00-10",
        "2024-02-30",
        "2023-02-29",
        "1900-02-29",
        "0000-01-01",
        "2024-03-01T",
        "2024-03-01T24:00:00",
        "2024-03-01T12:60:00",
        "2024-03-01T12:00:60",
        "2024-03-01T12",
        "2024-03-01T12:00:00.",
        "2024-03-01T12:00:00.1234567890",
        "2024-03-01T12:00:00+",
        "2024-03-01T12:00:00+3",
        "2024-03-01T12:00:00+24:00",
        "2024-03-01T12:00:00+03:60",
        "2024-03-01T12:00:00+03:",
        "2024-03-01Z",
        " 2024-03-01",
        "2024-03-01 ",
        "2024-03-01T12:00:00Zx",
        "2024-03-01x12:00:00",
        "2024-03-01T1:00:00",
        "2024-03-01T12:00.5",
        "٢٠٢٤-03-01",
        "2024-03-01T12:00:00 +03:00",
    };
    for (const char* text : texts)
        EXPECT_EQ(DateTime::Parse(text), std::nullopt) << text;
}

TEST(DateTime, PartsAndUnixMilliseconds) {
    auto t = DateTime::Parse("2024-03-01T08:05:09.042Z");
    ASSERT_TRUE(t);
    // 19783 days of 86400 s plus 29109 s for 08:05:09 give 1709280309 s, then 42 ms.
    EXPECT_EQ(t->UnixMilliseconds(), 1709280309042);
    EXPECT_EQ(t->Year(), 2024);
    EXPECT_EQ(t->Month(), 3);
    EXPECT_EQ(t->Day(), 1);
    EXPECT_EQ(t->Hour(), 8);
    EXPECT_EQ(t->Minute(), 5);
    EXPECT_EQ(t->Second(), 9);
    EXPECT_EQ(t->Millisecond(), 42);
    // Times before 1970 must round down to the earlier day. Truncating toward zero would put -1 ms
    // on 1 January 1970 with a negative millisecond.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToIso(), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).Day(), 31);
    EXPECT_EQ(DateTime::FromParts(2024, 2, 29, 23, 59, 59, 999)->ToIso(), "2024-02-29T23:59:59.999Z");
    EXPECT_EQ(DateTime::FromParts(2024, 2, 30), std::nullopt);
    EXPECT_EQ(DateTime{}.ToIso(), "1970-01-01T00:00:00.000Z");
    // The extremes of the range still format, without overflow.
    EXPECT_FALSE(DateTime::FromUnixMilliseconds(INT64_MIN).ToIso().empty());
    // Both limits lie about 292 million years from 1970, far outside four-digit years, so just a
    // non-empty text is expected.
    EXPECT_FALSE(DateTime::FromUnixMilliseconds(INT64_MAX).ToIso().empty());
}

TEST(DateTime, ToIsoRoundTripsThroughParse) {
    // The values include -86400001, one millisecond more than a day before 1970, the leap day
    // 2000-02-29, and the first and last milliseconds of years 1 to 9999.
    for (std::int64_t ms :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{-86400001}, std::int64_t{951782400000},
          std::int64_t{253402300799999}, std::int64_t{-62135596800000}, std::int64_t{1709280309042}}) {
        auto t = DateTime::FromUnixMilliseconds(ms);
        EXPECT_EQ(DateTime::Parse(t.ToIso()), t) << t.ToIso();
    }
}

TEST(DateTime, ArithmeticWithSpans) {
    auto a = *DateTime::Parse("2024-03-01T00:00:00Z");
    auto b = *DateTime::Parse("2024-03-02T03:59:30.500Z");
    TimeSpan d = b - a;
    // 27 h 59 min 30.5 s is 100770.5 s.
    EXPECT_EQ(d.TotalMilliseconds(), 100770500);
    EXPECT_EQ(a + d, b);
    EXPECT_EQ(b - d, a);
    EXPECT_LT(a, b);
    EXPECT_EQ((a - b).TotalMilliseconds(), -100770500);
    // Saturates instead of overflowing.
    EXPECT_EQ((DateTime::FromUnixMilliseconds(INT64_MAX) + TimeSpan::FromDays(1)).UnixMilliseconds(),
              INT64_MAX);
    EXPECT_EQ(
        (DateTime::FromUnixMilliseconds(INT64_MIN) - DateTime::FromUnixMilliseconds(1)).TotalMilliseconds(),
        INT64_MIN);
}
