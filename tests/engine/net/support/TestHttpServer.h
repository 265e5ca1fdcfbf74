#pragma once
#include "TestCertificates.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Net::Testing {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // in the order received
    std::string body;
    std::string serverName; // SNI, empty when the client sent none
};

// A small HTTP/1.1 server on 127.0.0.1 for the transport tests, on plain Asio (with Asio SSL when tls is on),
// running on a thread of its own. The answer is written as raw bytes, then the connection is closed without a
// TLS goodbye, or, kept alive, waits for the next request.
class TestHttpServer {
public:
    enum class Behaviour {
        Answer,      // read the request, write the responder's bytes
        NeverAnswer, // read the request, then hold the connection open
        NoHandshake, // accept the TCP connection and never start TLS
        // On a connection that has already carried a request (fresh ones answer):
        CloseUnread,     // close when the next request arrives, without reading it (a keep-alive time-out)
        CloseUnanswered, // read the next request, then close without answering
    };
    using Responder = std::function<std::string(const RecordedRequest&)>;

    // tls: serve with this certificate; nullptr for plain HTTP.
    explicit TestHttpServer(const KeyAndCertificate* tls);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    std::uint16_t Port() const;
    std::string Url(const std::string& host = "127.0.0.1", const std::string& path = "/") const;

    void SetBehaviour(Behaviour behaviour);
    // Kept alive, a connection waits for the next request after each answer.
    void SetKeepAlive(bool keepAlive);
    // Closes every kept-alive connection waiting for a request; returns once they are closed.
    void CloseIdleConnections();
    // The connections accepted so far (each one TLS handshake when tls is on).
    int Connections() const;
    // The TLS handshakes that resumed an earlier session.
    int ResumedHandshakes() const;
    void SetResponder(Responder responder);
    void SetResponse(std::string raw);

    std::vector<RecordedRequest> Requests() const;

    // "HTTP/1.1 <status> <reason>" with these headers, Content-Length and the body.
    static std::string Response(int status, const std::string& reason, const std::string& body,
                                const std::vector<std::pair<std::string, std::string>>& headers = {});

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// A loopback port on which nothing listens (bound, then released).
std::uint16_t UnusedPort();

} // namespace Engine::Net::Testing
