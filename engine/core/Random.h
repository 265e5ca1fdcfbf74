#pragma once
#include <cstdint>
#include <random>

namespace Engine {

// Seeded random numbers, mapped by our own code so that a seed gives the same draws everywhere.
class Random {
public:
    static void Seed(uint32_t seed);
    static uint32_t CurrentSeed();
    // Uniform in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    static double Value01(); // [0, 1]
    static std::mt19937& Generator();
};

} // namespace Engine
