/*
 * Runs an HTTP server on one background thread, where each connection is a chain of Asio handlers:
 * optional TLS handshake, head, body, answer, then close or back to the head. The configured
 * behaviour is looked up at fixed points of that chain, so a test can change it while connections
 * are open. Settings, counters and recorded requests are shared with the test thread under one
 * mutex, while sockets and the connection lists belong to the I/O thread. Work on those from
 * outside is posted to the io_context.
 */
#include "TestHttpServer.h"
#include "LoopbackListener.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace Engine::Net::Testing {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t");
    // An all-blank string gives npos for both searches, so testing b is enough. For " 12 ", b is 1
    // and e is 2, which takes two characters, "12".
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The size check keeps the index valid for both strings. The casts matter because std::tolower is
// undefined for negative char values.
bool IEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

struct TestHttpServer::Impl {
    // Each pending handler holds a shared_ptr to its connection. A handler that returns without
    // starting another operation or calling Hold lets the last reference go, which closes the
    // socket.
    struct Connection : std::enable_shared_from_this<Connection> {
        Impl& server;
        asio::ssl::stream<tcp::socket> stream;
        asio::streambuf buffer;
        RecordedRequest request;
        std::string answer;
        int served = 0;      // requests answered on this connection
        bool waited = false; // the next request has begun to arrive

        Connection(Impl& s, tcp::socket socket) : server(s), stream(std::move(socket), s.ssl) {}

        // The TLS stream and the bare socket are different types, so callers pass a generic
        // lambda. For plain HTTP the socket inside the TLS stream is used directly and no
        // handshake takes place.
        template <class F>
        void WithStream(F&& f) {
            if (server.tls)
                f(stream);
            else
                f(stream.next_layer());
        }

        void Start() {
            auto self = shared_from_this();
            auto behaviour = server.CurrentBehaviour();
            // Tested before the TLS check, so it stalls plain connections too. Without Hold the
            // connection would be destroyed as soon as Start returned.
            if (behaviour == Behaviour::NoHandshake) return server.Hold(self);
            if (!server.tls) return ReadHead();
            stream.async_handshake(asio::ssl::stream_base::server, [self](ErrorCode ec) {
                if (ec) return;
                // The result is null when the client sent no server name, and serverName then
                // stays empty.
                if (const char* sni =
                        SSL_get_servername(self->stream.native_handle(), TLSEXT_NAMETYPE_host_name))
                    self->request.serverName = sni;
                if (SSL_session_reused(self->stream.native_handle()) == 1) {
                    std::lock_guard lock(self->server.mutex);
                    ++self->server.resumed;
                }
                self->ReadHead();
            });
        }

        // Works on the TCP socket beneath TLS, so no close_notify is sent. Errors are ignored
        // because the peer may have disconnected first.
        void Close() {
            ErrorCode ignored;
            stream.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
            stream.next_layer().close(ignored);
        }

        void ReadHead() {
            auto self = shared_from_this();
            if (served > 0 && !waited) {
                // between requests: what to do is decided when the next one arrives
                server.waiting.push_back(self);
                // Waits for readability without consuming anything, on the raw socket even under
                // TLS. After the first answer served is 1 and waited is false, so ReadHead stops
                // here; the handler sets waited and calls it again to do the read.
                stream.next_layer().async_wait(tcp::socket::wait_read, [self](ErrorCode ec) {
                    if (ec) return;
                    // what is left unread makes the close a reset
                    if (self->server.CurrentBehaviour() == Behaviour::CloseUnread) return self->Close();
                    self->waited = true;
                    self->ReadHead();
                });
                return;
            }
            waited = false;
            // The outer lambda runs at once and may capture by reference. The inner one outlives
            // this call and must own self.
            WithStream([&](auto& s) {
                asio::async_read_until(s, buffer, "\r\n\r\n", [self](ErrorCode ec, std::size_t n) {
                    if (ec) return;
                    self->ParseHead(n);
                });
            });
        }

        void ParseHead(std::size_t headLength) {
            std::string head(asio::buffers_begin(buffer.data()),
                             asio::buffers_begin(buffer.data()) + headLength);
            // The read may have gone past the blank line. What stays in the buffer is the start of
            // the body.
            buffer.consume(headLength);
            std::size_t lineEnd = head.find("\r\n");
            std::string startLine = head.substr(0, lineEnd);
            auto sp1 = startLine.find(' ');
            auto sp2 = startLine.find(' ', sp1 + 1);
            request.method = startLine.substr(0, sp1);
            // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the two characters
            // from 4, "/a".
            request.target = startLine.substr(sp1 + 1, sp2 - sp1 - 1);
            std::size_t contentLength = 0;
            std::size_t pos = lineEnd + 2;
            while (pos < head.size()) {
                auto end = head.find("\r\n", pos);
                std::string line = head.substr(pos, end - pos);
                pos = end + 2;
                // The head ends with an empty line, which stops the loop.
                if (line.empty()) break;
                auto colon = line.find(':');
                std::string name = line.substr(0, colon);
                std::string value = Trim(line.substr(colon + 1));
                if (IEquals(name, "content-length")) contentLength = std::stoul(value);
                request.headers.emplace_back(name, value);
            }
            std::size_t have = buffer.size();
            // Only Content-Length sets the body size; without it the body is empty. With a length
            // of 10 and 4 bytes already buffered, the read below asks for exactly 6 more.
            if (have >= contentLength) return OnBody(contentLength);
            auto self = shared_from_this();
            WithStream([&](auto& s) {
                asio::async_read(s, buffer, asio::transfer_exactly(contentLength - have),
                                 [self, contentLength](ErrorCode ec, std::size_t) {
                                     if (ec) return;
                                     self->OnBody(contentLength);
                                 });
            });
        }

        void OnBody(std::size_t contentLength) {
            request.body.assign(asio::buffers_begin(buffer.data()),
                                asio::buffers_begin(buffer.data()) +
                                    static_cast<std::ptrdiff_t>(contentLength));
            buffer.consume(contentLength);
            // Recorded before anything is written, so a test that has the answer will also find
            // the request in Requests().
            auto behaviour = server.Record(request);
            if (behaviour == Behaviour::NeverAnswer) return server.Hold(shared_from_this());
            // On a first request served is 0, so it is answered normally.
            if (behaviour == Behaviour::CloseUnanswered && served > 0) return Close();
            // Kept in a member because async_write does not copy the bytes, which must live until
            // its handler runs.
            answer = server.Answer(request);
            auto self = shared_from_this();
            WithStream([&](auto& s) {
                asio::async_write(s, asio::buffer(answer), [self](ErrorCode ec, std::size_t) {
                    if (ec || !self->server.KeepAlive()) return self->Close();
                    ++self->served;
                    // The server name is known only from the handshake, so it is carried over to
                    // the next request on this connection.
                    self->request = RecordedRequest{{}, {}, {}, {}, self->request.serverName};
                    self->ReadHead();
                });
            });
        }
    };

    // The first accept is queued before the thread starts, since run() returns at once when it has
    // no work. Port is also set by then, which is why it is read without the lock.
    explicit Impl(const KeyAndCertificate* cert)
        : ssl(asio::ssl::context::tls_server), acceptor(io), tls(cert != nullptr) {
        UseServerCertificate(ssl, cert);
        port = ListenOnLoopback(acceptor);
        Accept();
        thread = std::thread([this] { io.run(); });
    }

    // Stopping abandons pending operations instead of waiting for clients. The join must come
    // before the members go, as handlers use them.
    ~Impl() {
        io.stop();
        thread.join();
    }

    void Accept() {
        acceptor.async_accept([this](ErrorCode ec, tcp::socket socket) {
            if (ec) return;
            {
                std::lock_guard lock(mutex);
                // Counted before the handshake, so connections whose handshake fails are included.
                ++connections;
            }
            std::make_shared<Connection>(*this, std::move(socket))->Start();
            Accept();
        });
    }

    Behaviour CurrentBehaviour() {
        std::lock_guard lock(mutex);
        return behaviour;
    }

    Behaviour Record(const RecordedRequest& r) {
        std::lock_guard lock(mutex);
        requests.push_back(r);
        return behaviour;
    }

    // Copies the responder under the lock but calls it unlocked, so it may use the server's
    // setters without deadlock. It runs on the I/O thread; with none set, the answer is an empty
    // 200.
    std::string Answer(const RecordedRequest& r) {
        Responder f;
        {
            std::lock_guard lock(mutex);
            f = responder;
        }
        return f ? f(r) : Response(200, "OK", "");
    }

    void Hold(std::shared_ptr<Connection> c) { held.push_back(std::move(c)); } // I/O thread

    bool KeepAlive() {
        std::lock_guard lock(mutex);
        return keepAlive;
    }

    asio::ssl::context ssl; // outlives the io_context and the connections its handlers still hold
    asio::io_context io;
    tcp::acceptor acceptor;
    bool tls;
    std::uint16_t port = 0;
    // Declared after io so that these sockets are destroyed before the io_context they depend on.
    std::vector<std::shared_ptr<Connection>> held;
    std::vector<std::weak_ptr<Connection>> waiting; // kept alive, between requests (I/O thread)

    // Guards the fields from behaviour to resumed, which both threads use.
    mutable std::mutex mutex;
    Behaviour behaviour = Behaviour::Answer;
    Responder responder;
    std::vector<RecordedRequest> requests;
    bool keepAlive = false;
    int connections = 0;
    int resumed = 0;

    std::thread thread;
};

TestHttpServer::TestHttpServer(const KeyAndCertificate* tls) : _impl(std::make_unique<Impl>(tls)) {}
TestHttpServer::~TestHttpServer() = default;

std::uint16_t TestHttpServer::Port() const {
    return _impl->port;
}

std::string TestHttpServer::Url(const std::string& host, const std::string& path) const {
    return std::string(_impl->tls ? "https://" : "http://") + host + ":" + std::to_string(_impl->port) + path;
}

void TestHttpServer::SetBehaviour(Behaviour behaviour) {
    std::lock_guard lock(_impl->mutex);
    _impl->behaviour = behaviour;
}

void TestHttpServer::SetKeepAlive(bool keepAlive) {
    std::lock_guard lock(_impl->mutex);
    _impl->keepAlive = keepAlive;
}

// Must not be called on the I/O thread, for instance from a responder, because it would wait for a
// task that thread could not run. Capturing the promise by reference works since this call blocks
// until it is set.
void TestHttpServer::CloseIdleConnections() {
    std::promise<void> closed;
    asio::post(_impl->io, [this, &closed] {
        for (auto& weak : _impl->waiting)
            if (auto c = weak.lock()) c->Close();
        _impl->waiting.clear();
        closed.set_value();
    });
    closed.get_future().wait();
}

int TestHttpServer::Connections() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->connections;
}

int TestHttpServer::ResumedHandshakes() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->resumed;
}

void TestHttpServer::SetResponder(Responder responder) {
    std::lock_guard lock(_impl->mutex);
    _impl->responder = std::move(responder);
}

void TestHttpServer::SetResponse(std::string raw) {
    SetResponder([raw = std::move(raw)](const RecordedRequest&) { return raw; });
}

std::vector<RecordedRequest> TestHttpServer::Requests() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->requests;
}

// Content-Length is added after the given headers, so callers should not pass their own. A 200
// "OK" with body "hi" ends in "Content-Length: 2", a blank line and "hi".
std::string TestHttpServer::Response(int status, const std::string& reason, const std::string& body,
                                     const std::vector<std::pair<std::string, std::string>>& headers) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& [n, v] : headers)
        out += n + ": " + v + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return out;
}

std::uint16_t UnusedPort() {
    asio::io_context io;
    // Port 0 lets the system choose a free port. The number is read before the acceptor's
    // destructor releases it.
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

} // namespace Engine::Net::Testing
