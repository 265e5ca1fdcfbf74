#pragma once
#include <cstdint>
#include <memory>

namespace Engine {

// Source of time. The monotonic reading drives frames, delays and timers; the UTC reading gives dates.
class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t MonotonicNs() const = 0;
    virtual int64_t UtcNowMs() const = 0;
    virtual int LocalOffsetMinutes() const = 0;
    virtual bool IsVirtual() const = 0;
};

class RealClock final : public IClock {
public:
    int64_t MonotonicNs() const override;
    int64_t UtcNowMs() const override;
    int LocalOffsetMinutes() const override;
    bool IsVirtual() const override { return false; }
};

// Moves only when stepped, by whole nanoseconds.
class VirtualClock final : public IClock {
public:
    explicit VirtualClock(int64_t utcStartMs = 1767225600000 /* 2026-01-01T00:00:00Z */,
                          int offsetMinutes = 210);
    int64_t MonotonicNs() const override { return _ns; }
    int64_t UtcNowMs() const override { return _utcStartMs + _ns / 1000000; }
    int LocalOffsetMinutes() const override { return _offset; }
    bool IsVirtual() const override { return true; }
    void Advance(int64_t ns) { _ns += ns > 0 ? ns : 0; }
    void AdvanceSeconds(double s) { Advance(static_cast<int64_t>(s * 1e9 + 0.5)); }
    void SetUtcNow(int64_t utcMs) { _utcStartMs = utcMs - _ns / 1000000; }
    void SetLocalOffsetMinutes(int m) { _offset = m; }

private:
    int64_t _ns = 0;
    int64_t _utcStartMs;
    int _offset;
};

class Clock {
public:
    static IClock& Current();
    static void Use(std::shared_ptr<IClock> clock);
    // The virtual clock in use, or null under the real clock.
    static VirtualClock* Virtual();
    static int64_t UtcNowMs() { return Current().UtcNowMs(); }
    static int LocalOffsetMinutes() { return Current().LocalOffsetMinutes(); }
    static int64_t MonotonicNs() { return Current().MonotonicNs(); }
};

} // namespace Engine
