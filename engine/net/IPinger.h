#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace Engine::Net {

// A ping in flight, polled from the main thread.
class PingHandle {
public:
    bool IsDone() const { return _done; }
    // The round trip in milliseconds once done; -1 before that, and when the ping failed or timed out.
    int TimeMs() const { return _timeMs; }

    // For implementations and fakes: the ping ended. Only the first call counts.
    void Complete(int timeMs) {
        if (_done) return;
        _done = true;
        _timeMs = timeMs < 0 ? -1 : timeMs;
    }

private:
    bool _done = false;
    int _timeMs = -1;
};

class IPinger {
public:
    virtual ~IPinger() = default;
    // address: an IPv4 or IPv6 literal. tcpPort: a port of a service on that host, whose connect round trip
    // is measured where ICMP cannot be sent.
    virtual std::shared_ptr<PingHandle> Ping(const std::string& address, std::uint16_t tcpPort) = 0;
};

} // namespace Engine::Net
