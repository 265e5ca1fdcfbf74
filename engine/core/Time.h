#pragma once
#include <cstdint>

namespace Engine {

// Frame time, as of the current frame. Scaled delta = min(unscaled, 1/3 s) x time scale.
class Time {
public:
    static double DeltaTime();
    static double UnscaledDeltaTime();
    static double TimeSinceStart(); // scaled seconds
    static double UnscaledTime();   // unscaled seconds since the loop started
    static int64_t FrameCount();
    static double TimeScale();
    static void SetTimeScale(double scale);

    // Used by the frame loop.
    static void BeginFrame(int64_t unscaledDeltaNs);
    static void Reset();
};

} // namespace Engine
