/*
 * Maps the raw 32-bit output of one shared Mersenne Twister to ints and floats. There is no lock,
 * and any draw shifts the sequence that later callers get.
 */
#include "engine/core/Random.h"

namespace Engine {
namespace {
struct RandomState {
    uint32_t seed = 1;
    std::mt19937 gen{1};
};
RandomState& S() {
    static RandomState s;
    return s;
}
} // namespace

void Random::Seed(uint32_t seed) {
    S().seed = seed;
    S().gen.seed(seed);
}
uint32_t Random::CurrentSeed() {
    return S().seed;
}
std::mt19937& Random::Generator() {
    return S().gen;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the difference of two ints can overflow int. For a span of 10,
    // 2^32 % 10 is 6, so the 6 highest outputs are drawn again.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // rejection sampling keeps the draw unbiased
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = S().gen();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

double Random::Value01() {
    // The divisor is 2^32 - 1, the generator's largest output, so exactly 1 can come up.
    return static_cast<double>(S().gen()) / 4294967295.0;
}

float Random::Range(float min, float max) {
    return static_cast<float>(min + (static_cast<double>(max) - min) * Value01());
}

} // namespace Engine
