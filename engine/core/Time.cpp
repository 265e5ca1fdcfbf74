/*
 * Holds one clock record that BeginFrame advances and the getters read, so the times stay put
 * between calls.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {
namespace {
struct TimeState {
    double delta = 0, unscaledDelta = 0, scaled = 0, unscaled = 0, scale = 1;
    int64_t frame = 0;
};
TimeState& S() {
    static TimeState s;
    return s;
}
} // namespace

double Time::DeltaTime() {
    return S().delta;
}
double Time::UnscaledDeltaTime() {
    return S().unscaledDelta;
}
double Time::TimeSinceStart() {
    return S().scaled;
}
double Time::UnscaledTime() {
    return S().unscaled;
}
int64_t Time::FrameCount() {
    return S().frame;
}
double Time::TimeScale() {
    return S().scale;
}
void Time::SetTimeScale(double scale) {
    S().scale = std::max(0.0, scale);
}

void Time::BeginFrame(int64_t unscaledDeltaNs) {
    auto& s = S();
    s.unscaledDelta = static_cast<double>(unscaledDeltaNs) / 1e9;
    // The cap comes before the scale: a 2 s stall at scale 0.5 adds 1/3 x 0.5, about 0.167 s, to
    // scaled time, while unscaled time gains the full 2 s.
    s.delta = std::min(s.unscaledDelta, 1.0 / 3.0) * s.scale;
    s.scaled += s.delta;
    s.unscaled += s.unscaledDelta;
    ++s.frame;
}
void Time::Reset() {
    S() = TimeState{};
}

} // namespace Engine
