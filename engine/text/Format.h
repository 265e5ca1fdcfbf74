#pragma once
#include <cstdint>
#include <string>

namespace Engine::Text {

class Format {
public:
    // The "#,#" pattern with "," between groups of three digits, in every locale (ASCII digits):
    // 1234567 -> "1,234,567", 999 -> "999", -1234 -> "-1,234". As with "#,#", 0 gives "" (the pattern
    // has no required digit); callers that must show a zero handle it themselves.
    static std::string Thousands(std::int64_t value);
};

} // namespace Engine::Text
