#pragma once
#include <cstdint>

namespace Engine::Text {

class Math {
public:
    // Rounds to the nearest integer, halves to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
    // Infinities and NaN come back unchanged.
    static double RoundHalfEven(double value);
    static float RoundHalfEven(float value);
    // The same, as an int32: values beyond the range give INT32_MIN or INT32_MAX, NaN gives 0.
    static std::int32_t RoundHalfEvenToInt32(double value);
};

} // namespace Engine::Text
