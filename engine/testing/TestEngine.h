#pragma once
#include "engine/core/Clock.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine::Testing {

// A fresh engine for one test: virtual clock (+03:30), fixed seed, a temporary data folder, captured logs.
class TestEngine {
public:
    explicit TestEngine(uint32_t seed = 12345);
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    VirtualClock& Clock() { return *_clock; }
    // Advances the clock by dt, then runs a frame; n times.
    void Step(int n = 1, double dt = 1.0 / 60.0);
    // Steps frames of 1/60 s until `seconds` have passed.
    void Advance(double seconds, double dt = 1.0 / 60.0);
    // Steps until pred holds; false when maxSeconds pass first.
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 30, double dt = 1.0 / 60.0);
    const std::string& DataDir() const { return _dataDir; }
    bool LogContains(const std::string& text) const;
    int UnhandledCount() const;
    // Clears every registry and object while keeping the data folder (a restart of the app).
    void Restart();

private:
    std::shared_ptr<VirtualClock> _clock;
    std::string _dataDir;
    uint32_t _seed;
};

} // namespace Engine::Testing
