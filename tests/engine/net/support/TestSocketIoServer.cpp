/*
 * Plays the server side of Socket.IO over WebSocket on one background thread. A connection goes
 * through an optional TLS handshake and the upgrade request, takes a plan, and is then refused,
 * left silent, or switched to frames. Incoming bytes gather in a buffer that is cut into frames,
 * joined into messages and recorded; outgoing bytes pass through a queue that allows one write at
 * a time. Plans, counters and records are shared with the test thread under a mutex. Sockets are
 * touched only on the I/O thread once it runs, so the sending methods post their work there.
 */
#include "TestSocketIoServer.h"
#include "LoopbackListener.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <deque>
#include <mutex>
#include <thread>

namespace Engine::Net::Testing {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

// WebSocket opcodes. A continuation frame has opcode 0, which OnFrame tests for directly.
constexpr unsigned char kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kPong = 0xA;

std::string Lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Sec-WebSocket-Accept for a client's key (RFC 6455, section 4.2.2).
std::string AcceptKey(const std::string& key) {
    std::string input = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // SHA-1 yields 20 bytes, which become 28 base64 characters plus a terminating NUL, well within
    // the 64 byte buffer. The returned count leaves out the NUL.
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha1(), nullptr);
    unsigned char encoded[64];
    int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(n));
}

// Builds a single unfragmented frame: 0x80 marks it as final, so a text frame starts with 0x81.
// The mask bit stays clear because servers send unmasked frames.
std::string Frame(unsigned char opcode, const std::string& payload) {
    std::string f;
    f += static_cast<char>(0x80 | opcode);
    const std::size_t n = payload.size();
    // Lengths up to 125 fit in the second byte; 126 and 127 announce a 2 or 8 byte length in
    // network order. A payload of 300 bytes is written as 126, 1, 44, since 300 = 1 * 256 + 44.
    if (n < 126) {
        f += static_cast<char>(n);
    } else if (n < 65536) {
        f += static_cast<char>(126);
        f += static_cast<char>((n >> 8) & 0xFF);
        f += static_cast<char>(n & 0xFF);
    } else {
        f += static_cast<char>(127);
        for (int i = 7; i >= 0; --i)
            f += static_cast<char>((static_cast<std::uint64_t>(n) >> (8 * i)) & 0xFF);
    }
    return f + payload;
}

std::string ReasonFor(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 500:
        return "Internal Server Error";
    default:
        return "Error";
    }
}

} // namespace

struct TestSocketIoServer::Impl {
    // Pending handlers keep the connection alive through self. Once no read or write is pending
    // and it is not in held, it is destroyed and its socket closes.
    struct Connection : std::enable_shared_from_this<Connection> {
        Impl& server;
        asio::ssl::stream<tcp::socket> stream;
        asio::streambuf head;
        // Bytes received after the upgrade head and not yet parsed; may end in a partial frame.
        std::string in;
        std::array<char, 8192> chunk{};
        std::string message; // a fragmented message being put together
        unsigned char messageOpcode = 0;
        // The front entry is the one being written. Appending to a deque leaves references to its
        // elements valid, so the buffer in use is not disturbed.
        std::deque<std::string> outbox;
        bool writing = false;
        bool closeAfterWrites = false;
        Plan plan;

        Connection(Impl& s, tcp::socket socket) : server(s), stream(std::move(socket), s.ssl) {}

        template <class F>
        void WithStream(F&& f) {
            if (server.tls)
                f(stream);
            else
                f(stream.next_layer());
        }

        void Start() {
            auto self = shared_from_this();
            if (!server.tls) return ReadUpgrade();
            stream.async_handshake(asio::ssl::stream_base::server, [self](ErrorCode ec) {
                if (!ec) self->ReadUpgrade();
            });
        }

        void ReadUpgrade() {
            auto self = shared_from_this();
            WithStream([&](auto& s) {
                asio::async_read_until(s, head, "\r\n\r\n", [self](ErrorCode ec, std::size_t n) {
                    if (!ec) self->OnUpgrade(n);
                });
            });
        }

        void OnUpgrade(std::size_t length) {
            std::string text(asio::buffers_begin(head.data()), asio::buffers_begin(head.data()) + length);
            head.consume(length);
            // The client's first frames may arrive in the same read as the upgrade request. They
            // are moved here because later reads append to this string.
            in.assign(asio::buffers_begin(head.data()), asio::buffers_end(head.data()));
            head.consume(head.size());

            Upgrade upgrade;
            std::size_t lineEnd = text.find("\r\n");
            std::string startLine = text.substr(0, lineEnd);
            auto sp1 = startLine.find(' ');
            auto sp2 = startLine.find(' ', sp1 + 1);
            upgrade.target = startLine.substr(sp1 + 1, sp2 - sp1 - 1);
            std::string key;
            for (std::size_t pos = lineEnd + 2; pos < text.size();) {
                auto end = text.find("\r\n", pos);
                std::string line = text.substr(pos, end - pos);
                pos = end + 2;
                if (line.empty()) break;
                auto colon = line.find(':');
                std::string name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
                if (Lower(name) == "sec-websocket-key") key = value;
                upgrade.headers.emplace_back(name, value);
            }
            // Every parsed upgrade is recorded and given its plan here, before the kind is looked
            // at, so refused and silent ones count too.
            plan = server.RecordUpgrade(std::move(upgrade));

            switch (plan.kind) {
            case Plan::Kind::Silent:
                // Nothing is pending from here on, so only this reference keeps the socket open.
                server.held.push_back(shared_from_this());
                return;
            case Plan::Kind::Refuse:
                // No frame is read on this path. The pending write keeps the connection alive, and
                // its handler drops it once the outbox is empty.
                closeAfterWrites = true;
                Write("HTTP/1.1 " + std::to_string(plan.refuseStatus) + " " + ReasonFor(plan.refuseStatus) +
                      "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      std::to_string(plan.refuseBody.size()) + "\r\nConnection: close\r\n\r\n" +
                      plan.refuseBody);
                return;
            case Plan::Kind::Accept:
                break;
            }
            Write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: " +
                  AcceptKey(key) + "\r\n\r\n");
            // Only accepted upgrades get this far, so the sending methods do not see refused or
            // silent connections.
            server.newest = shared_from_this();
            // Queued behind the 101 response, so the client receives the upgrade answer first.
            SendFrame(kText, plan.openPacket);
            // Handles frames that came along with the upgrade request; otherwise they would wait
            // until the client sent something more.
            ParseFrames();
            ReadFrames();
        }

        // Only one read is pending at a time, so a single chunk buffer is enough. An error ends
        // the loop, which is also how it stops after Drop closes the socket.
        void ReadFrames() {
            auto self = shared_from_this();
            WithStream([&](auto& s) {
                s.async_read_some(asio::buffer(chunk), [self](ErrorCode ec, std::size_t n) {
                    if (ec) return;
                    self->in.append(self->chunk.data(), n);
                    self->ParseFrames();
                    self->ReadFrames();
                });
            });
        }

        // Takes whole frames off the front of the buffer until what is left is incomplete. Each
        // early return leaves that rest untouched, and the next read continues from it.
        void ParseFrames() {
            for (;;) {
                if (in.size() < 2) return;
                auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
                const bool fin = (byte(0) & 0x80) != 0;
                const unsigned char opcode = byte(0) & 0x0F;
                const bool masked = (byte(1) & 0x80) != 0;
                std::uint64_t length = byte(1) & 0x7F;
                std::size_t header = 2;
                if (length == 126) {
                    if (in.size() < 4) return;
                    // The reverse of Frame: bytes 1 and 44 give 256 + 44 = 300.
                    length = (static_cast<std::uint64_t>(byte(2)) << 8) | byte(3);
                    header = 4;
                } else if (length == 127) {
                    if (in.size() < 10) return;
                    length = 0;
                    for (int i = 0; i < 8; ++i)
                        length = (length << 8) | byte(2 + static_cast<std::size_t>(i));
                    header = 10;
                }
                // The four mask bytes follow the length. A masked "40" has its mask at offset 2
                // and its payload at offset 6, 8 bytes in all.
                std::size_t maskAt = header;
                if (masked) header += 4;
                if (in.size() < header + length) return;
                std::string payload = in.substr(header, static_cast<std::size_t>(length));
                // Byte i is XORed with mask byte i % 4, so payload byte 5 uses mask byte 1.
                if (masked)
                    for (std::size_t i = 0; i < payload.size(); ++i)
                        payload[i] = static_cast<char>(payload[i] ^ in[maskAt + (i % 4)]);
                in.erase(0, header + static_cast<std::size_t>(length));
                OnFrame(fin, opcode, std::move(payload));
            }
        }

        // Control frames return before message is touched, so a ping may arrive between the
        // fragments of a message. A text frame "4" without fin followed by a continuation "0" with
        // fin gives "40".
        void OnFrame(bool fin, unsigned char opcode, std::string payload) {
            if (opcode == kClose) {
                server.CountClose();
                closeAfterWrites = true;
                // Echoes just the status code, the first two bytes of a close payload. An empty
                // payload gives an empty close frame.
                SendFrame(kClose, payload.substr(0, 2));
                return;
            }
            if (opcode == kPing) return SendFrame(kPong, payload);
            if (opcode == kPong) return;
            if (opcode != 0) {
                messageOpcode = opcode;
                message.clear();
            }
            message += payload;
            if (!fin) return;
            // Binary messages are put together as well, but they are neither recorded nor
            // answered.
            if (messageOpcode == kText) OnText(message);
        }

        void OnText(const std::string& text) {
            server.RecordText(text);
            // Must match exactly: a connect packet with a payload, such as "40{}", is recorded but
            // gets no reply. Recording comes first, so a test that sees the reply will find the
            // text in ReceivedTexts().
            if (text == "40") {
                SendFrame(kText, plan.connectReply);
                for (const auto& t : plan.afterConnect)
                    SendFrame(kText, t);
            }
        }

        void SendFrame(unsigned char opcode, const std::string& payload) { Write(Frame(opcode, payload)); }

        // Starts a write only when none is in flight, because overlapping async_write calls on one
        // stream would mix their bytes. Otherwise the running write's handler picks the entry up.
        // I/O thread only.
        void Write(std::string bytes) {
            outbox.push_back(std::move(bytes));
            if (!writing) WriteNext();
        }

        void WriteNext() {
            writing = true;
            auto self = shared_from_this();
            WithStream([&](auto& s) {
                asio::async_write(s, asio::buffer(outbox.front()), [self](ErrorCode ec, std::size_t) {
                    self->writing = false;
                    // The entry can go only now, since async_write was using its bytes.
                    self->outbox.pop_front();
                    if (ec) return self->Drop();
                    if (!self->outbox.empty()) return self->WriteNext();
                    // Reached with an empty outbox, so a refusal or close reply has been written
                    // in full before the socket closes.
                    if (self->closeAfterWrites) self->Drop();
                });
            });
        }

        // Closes at TCP level, with no close frame and no TLS shutdown. Entries still in the
        // outbox are not waited for.
        void Drop() {
            ErrorCode ignored;
            stream.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
            stream.next_layer().close(ignored);
        }
    };

    explicit Impl(const KeyAndCertificate* cert)
        : ssl(asio::ssl::context::tls_server), acceptor(io), tls(cert != nullptr) {
        UseServerCertificate(ssl, cert);
        port = ListenOnLoopback(acceptor);
        // Must precede the thread, as run() would return at once without pending work.
        Accept();
        thread = std::thread([this] { io.run(); });
    }

    ~Impl() {
        // Pending handlers are abandoned, not completed. After the join nothing else uses the
        // members, so they can be destroyed.
        io.stop();
        thread.join();
    }

    void Accept() {
        acceptor.async_accept([this](ErrorCode ec, tcp::socket socket) {
            if (ec) return;
            {
                std::lock_guard lock(mutex);
                ++accepted;
            }
            std::make_shared<Connection>(*this, std::move(socket))->Start();
            Accept();
        });
    }

    // Takes the next queued plan, or a copy of the default, and fills in the packets left empty.
    // The plan is chosen when the upgrade arrives, not when the connection is accepted.
    Plan RecordUpgrade(Upgrade upgrade) {
        std::lock_guard lock(mutex);
        upgrades.push_back(std::move(upgrade));
        Plan plan = defaultPlan;
        if (!plans.empty()) {
            plan = std::move(plans.front());
            plans.pop_front();
        }
        ++sessions;
        // Filling the copy leaves defaultPlan empty, so each session gets its own sid: eio1 and
        // sio1 for the first upgrade, eio2 and sio2 for the second. The ping times are only
        // announced; no timer here sends pings, so a test that needs one uses SendText.
        if (plan.openPacket.empty())
            plan.openPacket = "0{\"sid\":\"eio" + std::to_string(sessions) +
                              "\",\"upgrades\":[],\"pingInterval\":" + std::to_string(plan.pingIntervalMs) +
                              ",\"pingTimeout\":" + std::to_string(plan.pingTimeoutMs) +
                              ",\"maxPayload\":1000000}";
        if (plan.connectReply.empty())
            plan.connectReply = "40{\"sid\":\"sio" + std::to_string(sessions) + "\"}";
        return plan;
    }

    void RecordText(const std::string& text) {
        std::lock_guard lock(mutex);
        texts.push_back(text);
    }

    void CountClose() {
        std::lock_guard lock(mutex);
        ++closeFrames;
    }

    asio::ssl::context ssl; // outlives the io_context and the connections its handlers still hold
    asio::io_context io;
    tcp::acceptor acceptor;
    bool tls;
    std::uint16_t port = 0;
    // Weak, so a connection that has ended is not kept alive and the sending methods then do
    // nothing.
    std::weak_ptr<Connection> newest;              // I/O thread
    std::vector<std::shared_ptr<Connection>> held; // I/O thread

    // Guards the members from plans to texts. The port and tls values are fixed before the thread
    // starts and need no lock.
    mutable std::mutex mutex;
    std::deque<Plan> plans;
    Plan defaultPlan;
    int sessions = 0;
    int accepted = 0;
    int closeFrames = 0;
    std::vector<Upgrade> upgrades;
    std::vector<std::string> texts;

    std::thread thread;
};

TestSocketIoServer::TestSocketIoServer(const KeyAndCertificate* tls) : _impl(std::make_unique<Impl>(tls)) {}
TestSocketIoServer::~TestSocketIoServer() = default;

std::uint16_t TestSocketIoServer::Port() const {
    return _impl->port;
}

std::string TestSocketIoServer::Address(const std::string& host) const {
    return std::string(_impl->tls ? "wss://" : "ws://") + host + ":" + std::to_string(_impl->port);
}

void TestSocketIoServer::QueuePlan(Plan plan) {
    std::lock_guard lock(_impl->mutex);
    _impl->plans.push_back(std::move(plan));
}

void TestSocketIoServer::SetDefaultPlan(Plan plan) {
    std::lock_guard lock(_impl->mutex);
    _impl->defaultPlan = std::move(plan);
}

// Returns before the text is sent; the newest connection is looked up when the task runs. The raw
// Impl pointer stays valid because the destructor joins the thread before Impl is freed.
void TestSocketIoServer::SendText(std::string text) {
    asio::post(_impl->io, [impl = _impl.get(), text = std::move(text)] {
        if (auto c = impl->newest.lock()) c->SendFrame(kText, text);
    });
}

void TestSocketIoServer::SendBinary(std::string bytes) {
    asio::post(_impl->io, [impl = _impl.get(), bytes = std::move(bytes)] {
        if (auto c = impl->newest.lock()) c->SendFrame(kBinary, bytes);
    });
}

// Runs after sends posted earlier by the same thread, but does not wait for their writes, so text
// sent just before may be lost.
void TestSocketIoServer::DropConnection() {
    asio::post(_impl->io, [impl = _impl.get()] {
        if (auto c = impl->newest.lock()) c->Drop();
    });
}

std::vector<TestSocketIoServer::Upgrade> TestSocketIoServer::Upgrades() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->upgrades;
}

std::vector<std::string> TestSocketIoServer::ReceivedTexts() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->texts;
}

int TestSocketIoServer::CloseFramesReceived() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->closeFrames;
}

// Counted before TLS and the upgrade, so it can exceed the number of Upgrades().
int TestSocketIoServer::Accepted() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->accepted;
}

} // namespace Engine::Net::Testing
