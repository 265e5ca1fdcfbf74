#include "network/settings/LevelCalculator.h"

#include <algorithm>

LevelCalculator::LevelInfo LevelCalculator::Calculate(const std::vector<int64_t>& levels, int64_t totalXP) {
    int32_t level = 0;
    int64_t previous = 0, next = 0, total = totalXP;
    const size_t n = levels.size();
    for (size_t i = 0; i < n; ++i) {
        if (levels[i] > totalXP) continue;
        if (i + 1 < n) {
            previous = levels[i];
            next = levels[i + 1];
        } else {
            // a single reached threshold has no level before it: its lower bound is 0
            previous = i > 0 ? levels[i - 1] : 0;
            next = levels[i];
        }
        level = static_cast<int32_t>(i + 1);
        if (totalXP < 0) {
            total = 0;
        } else {
            // the totals pass through single precision, as the level bar shows them
            float capped = std::min(static_cast<float>(totalXP), static_cast<float>(next));
            total = static_cast<int64_t>(capped);
        }
    }
    return LevelInfo(level, next, previous, total);
}
