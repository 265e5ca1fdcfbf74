#pragma once
#include <compare>
#include <cstdint>

namespace Engine::Text {

// A signed length of time in whole milliseconds. Arithmetic saturates at the int64 range instead of
// overflowing.
class TimeSpan {
public:
    static constexpr std::int64_t MillisecondsPerSecond = 1000;
    static constexpr std::int64_t MillisecondsPerMinute = 60 * MillisecondsPerSecond;
    static constexpr std::int64_t MillisecondsPerHour = 60 * MillisecondsPerMinute;
    static constexpr std::int64_t MillisecondsPerDay = 24 * MillisecondsPerHour;

    constexpr TimeSpan() = default;

    static constexpr TimeSpan FromMilliseconds(std::int64_t ms) { return TimeSpan(ms); }
    static TimeSpan FromSeconds(std::int64_t seconds) {
        return TimeSpan(Scale(seconds, MillisecondsPerSecond));
    }
    static TimeSpan FromMinutes(std::int64_t minutes) {
        return TimeSpan(Scale(minutes, MillisecondsPerMinute));
    }
    static TimeSpan FromHours(std::int64_t hours) { return TimeSpan(Scale(hours, MillisecondsPerHour)); }
    static TimeSpan FromDays(std::int64_t days) { return TimeSpan(Scale(days, MillisecondsPerDay)); }

    // Components, each truncated toward zero (3 h 59 min gives Hours() 3, Minutes() 59). A negative span
    // has components that are all zero or negative: -90 min gives Hours() -1, Minutes() -30.
    constexpr std::int64_t Days() const { return _ms / MillisecondsPerDay; }
    constexpr int Hours() const { return static_cast<int>(_ms / MillisecondsPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(_ms / MillisecondsPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(_ms / MillisecondsPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(_ms % MillisecondsPerSecond); }

    // The whole span in one unit: exact in milliseconds, fractional in the others.
    constexpr std::int64_t TotalMilliseconds() const { return _ms; }
    constexpr double TotalSeconds() const { return static_cast<double>(_ms) / MillisecondsPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(_ms) / MillisecondsPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(_ms) / MillisecondsPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(_ms) / MillisecondsPerDay; }

    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(Add(a._ms, b._ms)); }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(Add(a._ms, Negate(b._ms))); }
    friend TimeSpan operator-(TimeSpan a) { return TimeSpan(Negate(a._ms)); }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;

    // Saturating helpers, shared with DateTime.
    static std::int64_t Add(std::int64_t a, std::int64_t b) {
        std::int64_t r;
        if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
        return r;
    }
    static std::int64_t Negate(std::int64_t a) { return a == INT64_MIN ? INT64_MAX : -a; }

private:
    constexpr explicit TimeSpan(std::int64_t ms) : _ms(ms) {}
    static std::int64_t Scale(std::int64_t a, std::int64_t factor) {
        std::int64_t r;
        if (__builtin_mul_overflow(a, factor, &r)) return a > 0 ? INT64_MAX : INT64_MIN;
        return r;
    }

    std::int64_t _ms = 0;
};

} // namespace Engine::Text
