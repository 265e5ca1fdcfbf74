#pragma once
#include "engine/text/TimeSpan.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Text {

// An instant in UTC, in whole milliseconds since 1970-01-01T00:00:00Z.
class DateTime {
public:
    constexpr DateTime() = default; // the Unix epoch

    static constexpr DateTime FromUnixMilliseconds(std::int64_t ms) { return DateTime(ms); }
    // A UTC date and time of day; none when a part is out of its range (month 1-12, day within the month,
    // hour 0-23, minute and second 0-59, millisecond 0-999, year 1-9999).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);

    // Accepts, and nothing else (no surrounding spaces):
    //   "yyyy-MM-dd"
    //   "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-ddTHH:mm:ss" (seconds may be left out: "HH:mm")
    //   either of those with a fraction of 1-9 digits (".5", ".123456789"; cut to milliseconds)
    //   and then optionally a zone: "Z", "+03:30", "+0330" or "+03" (or "-").
    // A text without a zone is UTC. "T" and "Z" may be lower case.
    static std::optional<DateTime> Parse(std::string_view text);

    constexpr std::int64_t UnixMilliseconds() const { return _ms; }

    // "yyyy-MM-ddTHH:mm:ss.fffZ", for example "2024-03-01T08:05:09.042Z".
    std::string ToIso() const;

    // Calendar parts in UTC.
    int Year() const;
    int Month() const; // 1-12
    int Day() const;   // 1-31
    int Hour() const { return static_cast<int>(MsOfDay() / TimeSpan::MillisecondsPerHour); }
    int Minute() const { return static_cast<int>(MsOfDay() / TimeSpan::MillisecondsPerMinute % 60); }
    int Second() const { return static_cast<int>(MsOfDay() / TimeSpan::MillisecondsPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(MsOfDay() % 1000); }

    friend DateTime operator+(DateTime t, TimeSpan d) {
        return DateTime(TimeSpan::Add(t._ms, d.TotalMilliseconds()));
    }
    friend DateTime operator-(DateTime t, TimeSpan d) {
        return DateTime(TimeSpan::Add(t._ms, TimeSpan::Negate(d.TotalMilliseconds())));
    }
    friend TimeSpan operator-(DateTime a, DateTime b) {
        return TimeSpan::FromMilliseconds(TimeSpan::Add(a._ms, TimeSpan::Negate(b._ms)));
    }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;
    friend constexpr bool operator==(DateTime, DateTime) = default;

private:
    constexpr explicit DateTime(std::int64_t ms) : _ms(ms) {}
    std::int64_t DaysSinceEpoch() const;
    std::int64_t MsOfDay() const;

    std::int64_t _ms = 0;
};

} // namespace Engine::Text
