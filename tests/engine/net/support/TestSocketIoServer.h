#pragma once
#include "TestCertificates.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Net::Testing {

// A minimal Socket.IO server on 127.0.0.1 for the client tests: a hand-written WebSocket handshake and
// framing over plain Asio (with Asio SSL when tls is on), on a thread of its own. Each accepted connection
// follows the next queued plan, or the default plan when none is left.
class TestSocketIoServer {
public:
    struct Plan {
        enum class Kind {
            Accept, // upgrade, send the open packet, answer "40" with connectReply, then afterConnect
            Refuse, // answer the upgrade with refuseStatus and refuseBody, then close
            Silent, // read the upgrade request and never answer
        };
        Kind kind = Kind::Accept;
        int refuseStatus = 400;
        std::string refuseBody = "unauthorized";
        // Empty: a standard open packet with pingInterval and pingTimeout below.
        std::string openPacket;
        int pingIntervalMs = 25000;
        int pingTimeoutMs = 20000;
        // Empty: 40{"sid":"<a fresh sid>"}.
        std::string connectReply;
        std::vector<std::string> afterConnect;
    };

    struct Upgrade {
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers; // in the order received
    };

    explicit TestSocketIoServer(const KeyAndCertificate* tls = nullptr);
    ~TestSocketIoServer();
    TestSocketIoServer(const TestSocketIoServer&) = delete;
    TestSocketIoServer& operator=(const TestSocketIoServer&) = delete;

    std::uint16_t Port() const;
    // "ws://127.0.0.1:<port>" or "wss://<host>:<port>".
    std::string Address(const std::string& host = "127.0.0.1") const;

    void QueuePlan(Plan plan);
    void SetDefaultPlan(Plan plan);

    // To the newest connection that completed the upgrade (no effect when there is none).
    void SendText(std::string text);
    void SendBinary(std::string bytes);
    void DropConnection(); // closes the TCP connection without a close frame

    std::vector<Upgrade> Upgrades() const;          // every upgrade request, refused ones included
    std::vector<std::string> ReceivedTexts() const; // text frames from clients, in order, all connections
    int CloseFramesReceived() const;
    int Accepted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Net::Testing
