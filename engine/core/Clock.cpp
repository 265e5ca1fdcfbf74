/*
 * Reads the system clocks for RealClock and holds the clock in use in one shared slot, which
 * starts out real. Current returns a reference to the slot's clock, so it should not be kept
 * across a call to Use, which may destroy that clock.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

namespace Engine {

int64_t RealClock::MonotonicNs() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
int64_t RealClock::UtcNowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
int RealClock::LocalOffsetMinutes() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds and includes daylight saving: 12600 gives 210 minutes.
    return static_cast<int>(local.tm_gmtoff / 60);
}

VirtualClock::VirtualClock(int64_t utcStartMs, int offsetMinutes)
    : _utcStartMs(utcStartMs), _offset(offsetMinutes) {}

namespace {
std::shared_ptr<IClock>& Slot() {
    static std::shared_ptr<IClock> clock = std::make_shared<RealClock>();
    return clock;
}
} // namespace

IClock& Clock::Current() {
    return *Slot();
}
void Clock::Use(std::shared_ptr<IClock> clock) {
    // Null selects a new real clock, so Current always has something to dereference.
    Slot() = clock ? std::move(clock) : std::make_shared<RealClock>();
}
VirtualClock* Clock::Virtual() {
    return dynamic_cast<VirtualClock*>(Slot().get());
}

} // namespace Engine
