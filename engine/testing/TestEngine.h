#pragma once
#include "engine/core/Clock.h"
#include "engine/crypto/IKeyStore.h"
#include "engine/testing/Fakes.h"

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

    // Platform fakes (made anew by Restart).
    FakeHttp& Http() { return *_http; }
    FakeWebRequest& Web() { return *_web; }
    FakeNetwork& Network() { return *_network; }
    FakeDns& Dns() { return *_dns; }
    FakePinger& Ping() { return *_pinger; }
    // Sockets made since the last restart, oldest first.
    const std::vector<std::shared_ptr<FakeSocket>>& Sockets() const { return _sockets; }
    FakeSocket* LastSocket() const { return _sockets.empty() ? nullptr : _sockets.back().get(); }

private:
    std::shared_ptr<VirtualClock> _clock;
    std::shared_ptr<FakeHttp> _http;
    std::shared_ptr<FakeWebRequest> _web;
    std::shared_ptr<FakeNetwork> _network;
    std::shared_ptr<FakeDns> _dns;
    std::shared_ptr<FakePinger> _pinger;
    std::vector<std::shared_ptr<FakeSocket>> _sockets;
    std::shared_ptr<Crypto::IKeyStore> _keys; // kept across restarts, like the key file
    std::string _dataDir;
    uint32_t _seed;
};

} // namespace Engine::Testing
