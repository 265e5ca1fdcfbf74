/*
 * Builds the grouped number from its last digit forward, then reverses the whole string, sign
 * included.
 */
#include "engine/text/Format.h"

#include <algorithm>

namespace Engine::Text {

std::string Format::Thousands(std::int64_t value) {
    if (value == 0) return "";
    // The magnitude as unsigned, so INT64_MIN does not overflow.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string reversed;
    int digits = 0;
    while (magnitude > 0) {
        // The comma goes in before the 4th, 7th and later digits: 1234 builds "432,1", which
        // reverses to "1,234".
        if (digits > 0 && digits % 3 == 0) reversed += ',';
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    }
    if (value < 0) reversed += '-';
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

} // namespace Engine::Text
