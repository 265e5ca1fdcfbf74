#pragma once
#include <cstdint>
#include <vector>

// Turns an experience total and the ascending level thresholds into a level and its bounds.
class LevelCalculator {
public:
    struct LevelInfo {
        int32_t CurrentLevel = 0;
        int64_t NextLevelNeededXP = 0;
        int64_t PreviousLevelNeededXP = 0;
        int64_t TotalXP = 0;
        LevelInfo() = default;
        LevelInfo(int32_t level, int64_t next, int64_t previous, int64_t total)
            : CurrentLevel(level), NextLevelNeededXP(next), PreviousLevelNeededXP(previous), TotalXP(total) {}
    };
    static LevelInfo Calculate(const std::vector<int64_t>& levels, int64_t totalXP);
};
