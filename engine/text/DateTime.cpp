/*
 * Turns calendar dates and ISO-like text into milliseconds since 1970 and back. Parse reads the
 * text with a Reader and hands the parts to FromParts, which checks their ranges and gets the day
 * number from DaysFromCivil; the getters and ToIso go the other way through CivilFromDays. Both
 * conversions start the year on 1 March, so a leap day falls at its end, and work in eras of 400
 * years, or 146097 days. Instants before 1970 are negative, so day numbers must round down rather
 * than toward zero.
 */
#include "engine/text/DateTime.h"

#include <fmt/format.h>

namespace Engine::Text {
namespace {

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil-date algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February belong to the year that began the March before: 1970-01-01 is counted
    // in 1969.
    y -= m <= 2 ? 1 : 0;
    // C++ division truncates toward zero, so negative years are shifted first: year -1 gives era
    // -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March. Five months from March have 153 days, which yields the month starts
    // without a table: 1 January gives (153 * 10 + 2) / 5 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from 0000-03-01 to 1970-01-01: 4 * 146097 + 135080.
    return era * 146097 + doe - 719468;
}

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365; otherwise the last day of an era, 146096,
    // would give year 400 instead of 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March, so 10 and 11 are January and February, which the return below puts in
    // the next calendar year.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : Days[m - 1];
}

// A small cursor over the text being parsed.
class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}
    bool AtEnd() const { return _pos >= _text.size(); }
    char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++_pos;
        return true;
    }
    // Exactly n digits.
    std::optional<int> Digits(int n) {
        if (_pos + static_cast<std::size_t>(n) > _text.size()) return std::nullopt;
        int value = 0;
        for (int i = 0; i < n; ++i) {
            char c = _text[_pos + static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        // The cursor moves only after all n digits were read; a failure leaves it in place.
        _pos += static_cast<std::size_t>(n);
        return value;
    }
    bool NextIsDigit() const { return Peek() >= '0' && Peek() <= '9'; }

private:
    std::string_view _text;
    std::size_t _pos = 0;
};

} // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // The month is tested before DaysInMonth uses it as a table index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, month, day);
    return DateTime(days * TimeSpan::MillisecondsPerDay + hour * TimeSpan::MillisecondsPerHour +
                    minute * TimeSpan::MillisecondsPerMinute + second * TimeSpan::MillisecondsPerSecond +
                    millisecond);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    Reader r(text);
    auto year = r.Digits(4);
    if (!year || !r.Take('-')) return std::nullopt;
    auto month = r.Digits(2);
    if (!month || !r.Take('-')) return std::nullopt;
    auto day = r.Digits(2);
    if (!day) return std::nullopt;
    if (r.AtEnd()) return FromParts(*year, *month, *day);

    if (!(r.Take('T') || r.Take('t') || r.Take(' '))) return std::nullopt;
    auto hour = r.Digits(2);
    if (!hour || !r.Take(':')) return std::nullopt;
    auto minute = r.Digits(2);
    if (!minute) return std::nullopt;
    int second = 0;
    int millisecond = 0;
    if (r.Take(':')) {
        auto s = r.Digits(2);
        if (!s) return std::nullopt;
        second = *s;
        if (r.Take('.')) {
            int digits = 0;
            while (r.NextIsDigit()) {
                int d = *r.Digits(1);
                // Digits past the third are read but dropped, not rounded: ".0426" gives 42.
                if (digits < 3) millisecond = millisecond * 10 + d;
                ++digits;
            }
            if (digits == 0 || digits > 9) return std::nullopt;
            // A short fraction is scaled up: ".5" was read as 5 and becomes 500.
            for (int i = digits; i < 3; ++i)
                millisecond *= 10;
        }
    }

    std::int64_t offsetMs = 0;
    if (r.Take('Z') || r.Take('z')) {
        // UTC
    } else if (r.Peek() == '+' || r.Peek() == '-') {
        const bool negative = r.Peek() == '-';
        r.Take(r.Peek());
        auto oh = r.Digits(2);
        if (!oh || *oh > 23) return std::nullopt;
        int om = 0;
        if (!r.AtEnd()) {
            // The colon is optional, but once anything follows the hours, two minute digits are
            // required.
            r.Take(':');
            auto m = r.Digits(2);
            if (!m || *m > 59) return std::nullopt;
            om = *m;
        }
        offsetMs = *oh * TimeSpan::MillisecondsPerHour + om * TimeSpan::MillisecondsPerMinute;
        if (negative) offsetMs = -offsetMs;
    }
    if (!r.AtEnd()) return std::nullopt;

    auto local = FromParts(*year, *month, *day, *hour, *minute, second, millisecond);
    if (!local) return std::nullopt;
    // Local time is UTC plus the offset, so the offset is subtracted: 2024-03-01T00:00+03:30
    // becomes 2024-02-29T20:30Z. This can move the result outside years 1-9999.
    return DateTime(local->_ms - offsetMs);
}

std::int64_t DateTime::DaysSinceEpoch() const {
    std::int64_t days = _ms / TimeSpan::MillisecondsPerDay;
    if (_ms % TimeSpan::MillisecondsPerDay < 0) --days; // floor for instants before 1970
    return days;
}

std::int64_t DateTime::MsOfDay() const {
    const std::int64_t rest = _ms % TimeSpan::MillisecondsPerDay;
    // -1 ms gives 86399999, the last millisecond of day -1, in step with DaysSinceEpoch.
    return rest < 0 ? rest + TimeSpan::MillisecondsPerDay : rest;
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromDays(DaysSinceEpoch()).year);
}
int DateTime::Month() const {
    return CivilFromDays(DaysSinceEpoch()).month;
}
int DateTime::Day() const {
    return CivilFromDays(DaysSinceEpoch()).day;
}

std::string DateTime::ToIso() const {
    const Civil c = CivilFromDays(DaysSinceEpoch());
    // Years outside 0-9999 carry a sign, such as "+10000".
    std::string year =
        c.year >= 0 && c.year <= 9999 ? fmt::format("{:04}", c.year) : fmt::format("{:+}", c.year);
    return fmt::format("{}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", year, c.month, c.day, Hour(), Minute(),
                       Second(), Millisecond());
}

} // namespace Engine::Text
