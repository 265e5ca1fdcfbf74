/*
 * Rounds halves to even on top of std::round, with the float and int32 forms going through the
 * double one.
 */
#include "engine/text/Math.h"

#include <cmath>

namespace Engine::Text {

double Math::RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    double rounded = std::round(value); // halves away from zero
    // For 2.5, std::round gives 3, so the tie becomes 2 * round(1.25) = 2.
    if (std::fabs(rounded - value) == 0.5) rounded = 2.0 * std::round(value / 2.0);
    return rounded;
}

float Math::RoundHalfEven(float value) {
    return static_cast<float>(RoundHalfEven(static_cast<double>(value)));
}

std::int32_t Math::RoundHalfEvenToInt32(double value) {
    if (std::isnan(value)) return 0;
    double r = RoundHalfEven(value);
    // Clamped before the cast, which is undefined for values outside int32.
    if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<std::int32_t>(r);
}

} // namespace Engine::Text
