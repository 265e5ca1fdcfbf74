// The Socket.IO client's WebSocket transport: one of the two translation units that include Boost.Beast.
//
// Two halves, both on the main thread, which runs the network's I/O context in its own wait (MainIo).
// MainState: handlers, connection state, the reconnection schedule. IoSide: one Session per connection
// attempt, plus the reconnection delay timer. They talk only by posting: MainState posts commands to the
// I/O context, the I/O side posts events to MainThread, each tagged with the attempt's generation so that
// late news of an old attempt is dropped. A frame is decoded, and its JSON parsed, handled and freed, all
// on the main thread.
#include "engine/net/BeastSocketIoClient.h"

#include "engine/core/Console.h"
#include "engine/core/MainThread.h"
#include "engine/net/MainIo.h"
#include "engine/net/SocketIoProtocol.h"
#include "engine/net/Tls.h"
#include "engine/net/Url.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/detail/hybi13.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine::Net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;
using Options = BeastSocketIoClient::Options;
// A connection's I/O objects name the context's own executor rather than the type-erased one: every step
// of every read goes through it.
using Executor = asio::io_context::executor_type;
using TcpSocket = asio::basic_stream_socket<tcp, Executor>;
using Resolver = asio::ip::basic_resolver<tcp, Executor>;
using Timer = asio::basic_waitable_timer<std::chrono::steady_clock, asio::wait_traits<std::chrono::steady_clock>,
                                         Executor>;

// Headers of the upgrade itself, which the provider may not replace.
bool IsHandshakeHeader(std::string_view name) {
    // The whole 14-character prefix is matched, so Sec-WebSocket-Protocol is caught as well as
    // Sec-WebSocket-Key. Beast writes its own copies of these fields, and the decorator in Upgrade
    // adds fields rather than replacing them, so a second copy would go out beside the first.
    if (name.size() >= 14 && HeaderNameEquals(name.substr(0, 14), "sec-websocket-")) return true;
    return HeaderNameEquals(name, "host") || HeaderNameEquals(name, "upgrade") ||
           HeaderNameEquals(name, "connection");
}

// The address as the client connects to it, or an error text.
struct Endpoint {
    // Set only when problem is empty; Link::Address dereferences it without a check.
    std::optional<Url> url;
    std::string target;
    std::string problem;
};

// Turns the configured text into an Endpoint without throwing for a bad address: the constructor
// keeps the problem text, and Open reports it later through the error handlers.
Endpoint ParseAddress(const std::string& address) {
    Endpoint e;
    auto url = Url::Parse(address);
    if (!url) {
        e.problem = "invalid Socket.IO address '" + address + "'";
        return e;
    }
    if (url->Scheme == "https") url->Scheme = "wss";
    if (url->Scheme == "http") url->Scheme = "ws";
    // This looks only at the host as written. A name that passes is checked again once resolved,
    // when a plain session keeps only loopback addresses.
    if (!url->IsSecure() && !IsLoopbackHost(url->Host)) {
        e.problem = "ws:// is allowed only to loopback, not to " + url->Host;
        return e;
    }
    // The target has to be taken from the path before the next line moves url away.
    e.target = SocketIoProtocol::HandshakeTarget(url->Path());
    e.url = std::move(url);
    return e;
}

// The message a read left in the buffer (a flat buffer holds it in one piece).
std::string_view FrameText(const beast::flat_buffer& buffer) {
    // The view points into the buffer and is good only until the buffer is consumed or read into
    // again.
    return {static_cast<const char*>(buffer.data().data()), buffer.size()};
}

// A read buffer between the WebSocket stream and the stream under it. Beast reads at most 1536 bytes into
// its own buffer at a time, so a larger frame took two reads of the TLS stream (and, for the second, a
// queued zero-length read of the socket). This layer reads what the stream has, up to a whole TLS record,
// and hands it out from memory. A read asked for while this layer is handing out its own completion (Beast
// reading the rest of the frame) completes at once, as a continuation of that completion; any other read
// that finds bytes waiting completes through the queue, like any asynchronous operation.
template <class NextLayer>
class ReadAhead {
public:
    using executor_type = typename NextLayer::executor_type;
    using next_layer_type = NextLayer;

    template <class... Args>
    explicit ReadAhead(Args&&... args) : _next(std::forward<Args>(args)...) {}

    // Beast asks each layer for its executor and walks next_layer() down to the socket;
    // Session::Socket depends on that walk passing through this class.
    executor_type get_executor() noexcept { return _next.get_executor(); }
    NextLayer& next_layer() noexcept { return _next; }
    const NextLayer& next_layer() const noexcept { return _next; }

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token) {
        // async_initiate makes a handler from whatever token the caller passed. The ReadOp built
        // in the lambda does all its work in its constructor: it completes from memory, or moves
        // itself into the read of the layer below.
        return asio::async_initiate<Token, void(ErrorCode, std::size_t)>(
            [this](auto handler, const Buffers& to) {
                ReadOp<std::decay_t<decltype(handler)>, Buffers>(std::move(handler), *this, to);
            },
            token, buffers);
    }

    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token) {
        // Writes go straight through and touch none of the buffer's state, so a write may be under
        // way while a read is pending.
        return _next.async_write_some(buffers, std::forward<Token>(token));
    }

    template <class Buffers>
    std::size_t read_some(const Buffers& buffers, ErrorCode& ec) {
        ec = {};
        // The layer below is read only when nothing is buffered, since the read starts at the
        // front of the storage and would overwrite bytes not yet handed out. An empty destination
        // skips it and gets 0.
        if (Buffered() == 0 && asio::buffer_size(buffers) > 0) {
            _begin = _end = 0;
            _end = _next.read_some(asio::buffer(_storage.get(), kCapacity), ec);
            if (_end == 0) return 0;
            // Bytes that arrived are delivered as a success, even if the layer below set an error
            // along with them.
            ec = {};
        }
        return Take(buffers);
    }

    template <class Buffers>
    std::size_t read_some(const Buffers& buffers) {
        ErrorCode ec;
        const std::size_t n = read_some(buffers, ec);
        if (ec) throw boost::system::system_error(ec);
        return n;
    }

    template <class Buffers>
    std::size_t write_some(const Buffers& buffers, ErrorCode& ec) {
        return _next.write_some(buffers, ec);
    }

    template <class Buffers>
    std::size_t write_some(const Buffers& buffers) {
        return _next.write_some(buffers);
    }

private:
    // One TLS record's plaintext at most.
    static constexpr std::size_t kCapacity = 16 * 1024;

    std::size_t Buffered() const { return _end - _begin; }

    // Copies the smaller of what is wanted and what is held, and moves _begin past it. With 5000
    // bytes held and room for 1536, it returns 1536 and leaves 3464 for the next read, which then
    // needs no call to the layer below.
    template <class Buffers>
    std::size_t Take(const Buffers& buffers) {
        const std::size_t n = asio::buffer_copy(buffers, asio::buffer(_storage.get() + _begin, Buffered()));
        _begin += n;
        return n;
    }

    // The layer handing out its completion on this thread, if any.
    static const void*& Delivering() {
        // One value per thread, holding the address of a layer and used only for comparison.
        // ReadOp's constructor compares it with its own layer to tell whether it was started from
        // inside that layer's completion.
        thread_local const void* delivering = nullptr;
        return delivering;
    }

    template <class Handler, class Buffers>
    class ReadOp : public beast::async_base<Handler, executor_type> {
    public:
        // Starting the operation is the constructor's job. Afterwards this object is spent: its
        // handler has been completed, or the whole object has been moved into the pending read.
        ReadOp(Handler&& handler, ReadAhead& layer, const Buffers& buffers)
            : beast::async_base<Handler, executor_type>(std::move(handler), layer.get_executor()),
              _layer(layer), _buffers(buffers) {
            if (_layer.Buffered() > 0 || asio::buffer_size(_buffers) == 0) {
                // Asio forbids calling a handler from inside the function that starts the
                // operation, so the normal case passes false and async_base posts the handler.
                // Inside a running completion of the same layer the direct call is allowed and
                // saves a trip through the queue.
                const bool continuation = Delivering() == &_layer;
                const std::size_t n = _layer.Take(_buffers);
                this->complete(continuation, ErrorCode{}, n);
                return;
            }
            // Nothing is buffered here, so the indices go back to 0 and the read may fill the
            // whole storage, however little the caller asked for. What is left over serves later
            // reads.
            _layer._begin = _layer._end = 0;
            _layer._next.async_read_some(asio::buffer(_layer._storage.get(), kCapacity), std::move(*this));
        }

        // Runs when the layer below has read. A failed read brings 0 bytes, so Take copies nothing
        // and the error goes on to the handler with a count of 0.
        void operator()(ErrorCode ec, std::size_t bytes) {
            _layer._end = bytes;
            const std::size_t n = _layer.Take(_buffers);
            // The handler may end the connection and with it this layer: nothing of it is touched after.
            const void* outer = std::exchange(Delivering(), &_layer);
            // True is right here because this already runs as a completion handler, so the
            // caller's handler can be called directly. A read it starts on this layer sees the
            // mark set above and may complete at once too.
            this->complete(true, ec, n);
            // The earlier value is put back rather than null, so that a delivery nested in another
            // layer's leaves the outer one marked.
            Delivering() = outer;
        }

    private:
        ReadAhead& _layer;
        Buffers _buffers;
    };

    NextLayer _next;
    // Bytes from _begin up to _end have been read but not handed out, with _begin <= _end <=
    // kCapacity. The indices return to 0 only when nothing is left between them.
    std::unique_ptr<char[]> _storage = std::make_unique<char[]>(kCapacity);
    std::size_t _begin = 0, _end = 0;
};

template <class NextLayer>
void teardown(beast::role_type role, ReadAhead<NextLayer>& stream, ErrorCode& ec) {
    using beast::websocket::teardown;
    // Beast finds this overload through the stream's type when it ends a WebSocket. Passing the
    // inner layer on lets Beast's own overloads do the work, so a TLS stream gets its TLS shutdown
    // and a socket its plain one.
    teardown(role, stream.next_layer(), ec);
}

template <class NextLayer, class Handler>
void async_teardown(beast::role_type role, ReadAhead<NextLayer>& stream, Handler&& handler) {
    using beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

class IoSide;

// ---------------------------------------------------------------------------------------------------------
// Main thread.

struct MainState : std::enable_shared_from_this<MainState> {
    Options options;
    std::string configProblem; // set when the address cannot be used at all
    // A plain pointer because IoSide, through Link, already owns this state; a shared one here
    // would make a cycle. The client's destructor sets it to null before it lets go of IoSide.
    IoSide* io = nullptr;      // valid while !closed

    // Set once and never cleared, so a client can be opened only once. It also tells Close and the
    // destructor whether there is anything on the I/O side to shut down.
    bool opened = false;
    bool closed = false;
    bool connected = false;
    std::string sid;
    // Goes up by one for each attempt, starting from 0 for none. News is accepted only when its
    // number equals this one.
    std::uint64_t generation = 0;
    int attempt = 0; // reconnection attempts since the last success
    std::mt19937 random;

    // Asked again before each attempt, so headers that change over time are fresh on a
    // reconnection.
    ISocketIoClient::HeaderProvider provider;
    struct EventHandlers {
        std::string label; // the event's name in quotes, for log lines
        std::vector<std::shared_ptr<ISocketIoClient::EventHandler>> handlers;
    };
    // References to the elements of an unordered_map survive insertions. OnEvent relies on this:
    // it passes the label and the vector by reference while a handler may be binding further
    // events.
    std::unordered_map<std::string, EventHandlers> events;
    std::vector<std::shared_ptr<ISocketIoClient::ConnectHandler>> onConnect;
    std::vector<std::shared_ptr<ISocketIoClient::DisconnectHandler>> onDisconnect;
    std::vector<std::shared_ptr<ISocketIoClient::ErrorHandler>> onError;
    std::vector<std::shared_ptr<ISocketIoClient::ReconnectingHandler>> onReconnecting;

    // Runs the handlers bound when the dispatch began, stopping as soon as the client is closed (a handler
    // may close it, or destroy it: the caller holds this state alive). Handlers are only ever added, at the
    // end, so the first n are those; each is held while it runs. `what` names them in a log line.
    template <class Handler, class... Args>
    void Dispatch(const std::vector<std::shared_ptr<Handler>>& handlers, std::string_view what,
                  const Args&... args) {
        const std::size_t count = handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (closed) return;
            // Binding another handler to the same event may make the vector reallocate. The copied
            // pointer keeps the running handler where it is, whatever happens to the vector.
            const std::shared_ptr<Handler> handler = handlers[i];
            // An exception stops here, so one failing handler neither keeps the later ones from
            // running nor skips what the caller does next, such as scheduling the reconnection in
            // OnEnded.
            try {
                (*handler)(args...);
            } catch (const std::exception& e) {
                Console::Error("Socket.IO " + std::string(what) + " handler threw: " + e.what());
            } catch (...) {
                Console::Error("Socket.IO " + std::string(what) + " handler threw a non-standard exception");
            }
        }
    }

    void Open();
    void BeginAttempt();
    void Close();

    void OnConnected(std::uint64_t gen, const std::string& newSid);
    void OnEvent(std::uint64_t gen, const std::string& name, const nlohmann::ordered_json& arg);
    void OnEnded(std::uint64_t gen, const std::string& text);
    void OnAttemptDue(std::uint64_t gen);
};

// ---------------------------------------------------------------------------------------------------------
// I/O side.

// What a session needs of its client; shared, so that handlers still queued after the client went away
// hold what they touch.
struct Link {
    std::shared_ptr<MainState> main; // only copied into jobs for the main thread
    std::shared_ptr<asio::ssl::context> ssl;
    Endpoint endpoint;
    Options options;

    asio::io_context& Io() { return MainIo::Context(); }
    asio::ssl::context& Ssl() { return *ssl; }
    // Needs an endpoint that parsed; the client builds an IoSide, and with it a Link, only when
    // the endpoint has no problem text.
    const Url& Address() const { return *endpoint.url; }
    const std::string& Target() const { return endpoint.target; }
    const Options& Settings() const { return options; }

    template <class F>
    void ToMain(F&& f) {
        // The job carries its own reference to the state, so it can run after the client is gone.
        // As f runs later from the main queue, a handler that closes the client is never called
        // from within a session's own method.
        MainThread::Post([main = main, f = std::forward<F>(f)]() mutable { f(*main); });
    }
};

class SessionBase : public std::enable_shared_from_this<SessionBase> {
public:
    virtual ~SessionBase() = default;
    virtual void Start() = 0;
    // Ends the session without telling the main thread.
    virtual void Abort() = 0;
    // Says "41" when connected, closes the WebSocket, then calls done; never tells the main thread.
    virtual void CloseGracefully(std::function<void()> done) = 0;
};

class IoSide : public std::enable_shared_from_this<IoSide> {
public:
    IoSide(std::shared_ptr<MainState> main, const std::string& caFile, Endpoint endpoint,
           const Options& options)
        : _link(std::make_shared<Link>()) {
        Tls::IgnoreSigpipe();
        _link->main = std::move(main);
        _link->ssl = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
        _link->endpoint = std::move(endpoint);
        _link->options = options;
        std::string problem = Tls::ConfigureClientContext(_link->ssl->native_handle(), caFile);
        // The problem is only logged: construction goes on and connections are still attempted.
        if (!problem.empty()) Console::Error("Socket.IO client: " + problem);
    }

    // Main thread, after PostClose: lets the graceful close finish (bounded). What is still queued then
    // finds the session ended.
    void AwaitClosed() {
        // The 2 s cover the whole goodbye. The session's own 1 s limit starts only when its last
        // message has been written, so a write that stalls is bounded here alone.
        MainIo::RunUntil([this] { return _closeDone; },
                         std::chrono::steady_clock::now() + std::chrono::seconds(2));
    }

    // Commands from the main state, run from the I/O context.
    void PostConnect(std::uint64_t gen, HttpHeaders headers) {
        // Jobs run in the order they were posted, and each holds this object, so a connect, delay
        // or close still queued stays valid after the client has dropped its reference.
        asio::post(Io(), [self = shared_from_this(), gen, headers = std::move(headers)]() mutable {
            self->ConnectOnIo(gen, std::move(headers));
        });
    }
    void PostDelay(std::uint64_t gen, std::chrono::milliseconds delay) {
        asio::post(Io(), [self = shared_from_this(), gen, delay] { self->DelayOnIo(gen, delay); });
    }
    void PostClose() {
        asio::post(Io(), [self = shared_from_this()] { self->ShutdownOnIo(); });
    }

    asio::io_context& Io() { return MainIo::Context(); }

private:
    void ConnectOnIo(std::uint64_t gen, HttpHeaders headers);

    void DelayOnIo(std::uint64_t gen, std::chrono::milliseconds delay) {
        if (_shuttingDown) return;
        if (!_delay) _delay.emplace(Io());
        // Setting a new expiry cancels a wait still pending; its handler then gets an error and
        // returns without asking for an attempt.
        _delay->expires_after(delay);
        _delay->async_wait([self = shared_from_this(), gen](ErrorCode ec) {
            // A timer that had already expired can no longer be cancelled and arrives without an
            // error, so the flag is checked as well.
            if (ec || self->_shuttingDown) return;
            self->_link->ToMain([gen](MainState& m) { m.OnAttemptDue(gen); });
        });
    }

    void ShutdownOnIo() {
        if (_shuttingDown) return;
        _shuttingDown = true;
        if (_delay) _delay->cancel();
        // No session exists if the client closes before its first attempt reaches this side, so
        // the close is complete at once. A session that has already ended stays in _session and
        // calls the callback immediately.
        if (!_session) {
            _closeDone = true;
            return;
        }
        // The session stores this callback and IoSide owns the session, so a shared pointer here
        // would make a cycle. The weak one also lets the callback do nothing if IoSide is gone.
        _session->CloseGracefully([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->_closeDone = true;
        });
    }

    std::shared_ptr<Link> _link;
    std::shared_ptr<SessionBase> _session;
    // Created by the first reconnection delay and reused for the later ones.
    std::optional<asio::steady_timer> _delay;
    bool _shuttingDown = false;
    bool _closeDone = false;
};

// One connection attempt and, when it succeeds, the connection. Ws is a WebSocket stream over a plain or a
// TLS socket.
template <class Ws, bool kTls>
class Session final : public SessionBase {
public:
    Session(std::shared_ptr<Link> link, std::uint64_t gen, HttpHeaders headers)
        : _io(std::move(link)), _gen(gen), _headers(std::move(headers)), _ws(MakeStream(*_io)),
          _resolver(_io->Io()), _attemptTimer(_io->Io()), _pingTimer(_io->Io()), _closeTimer(_io->Io()) {}

    // Starts the chain of callbacks: resolve, connect, TLS handshake when kTls, WebSocket upgrade,
    // then reading. Each pending operation holds a shared pointer to the session, and each
    // callback checks _ended first, because cancelled operations still call back.
    void Start() override {
        auto self = Self();
        // This one limit covers everything from name resolution to the server's Connect packet.
        // With AttemptTimeout at 5000 ms, 3000 ms spent on TCP and TLS leave 2000 ms for the
        // upgrade and the Socket.IO handshake.
        _attemptTimer.expires_after(_io->Settings().AttemptTimeout);
        _attemptTimer.async_wait([self](ErrorCode ec) {
            // The phase is tested too, since the timer may already have expired, with its handler
            // queued, when the Connect packet cancels it.
            if (ec || self->_phase == Phase::Connected) return;
            self->End("no Socket.IO connection within " +
                      std::to_string(self->_io->Settings().AttemptTimeout.count()) + " ms");
        });

        const Url& url = _io->Address();
        // A literal address needs no resolver. For a plain session ParseAddress has already
        // checked that it is loopback.
        if (IsIpLiteral(url.Host)) {
            ErrorCode ec;
            auto address = asio::ip::make_address(url.Host, ec);
            if (ec) return End("invalid address " + url.Host);
            return Connect({tcp::endpoint(address, url.Port)});
        }
        _resolver.async_resolve(
            url.Host, std::to_string(url.Port), [self](ErrorCode ec, Resolver::results_type results) {
                if (self->_ended) return;
                if (ec) return self->End("cannot resolve " + self->_io->Address().Host + ": " + ec.message());
                std::vector<tcp::endpoint> endpoints;
                for (const auto& entry : results)
                    if (kTls || entry.endpoint().address().is_loopback())
                        endpoints.push_back(entry.endpoint());
                if (endpoints.empty()) return self->End(self->_io->Address().Host + " has no usable address");
                self->Connect(std::move(endpoints));
            });
    }

    void Abort() override {
        // Has to come before Shut, and stays set, so that nothing this session still does reaches
        // the main thread.
        _silent = true;
        Shut();
    }

    void CloseGracefully(std::function<void()> done) override {
        _silent = true;
        // Without a connection left to close, done has to be called here: Shut has already run and
        // will not call it later.
        if (_ended) {
            if (done) done();
            return;
        }
        // Stored before the phase check, because Shut takes the callback from this member.
        _onClosed = std::move(done);
        // Before Connected there is no Socket.IO session to take leave of, so the socket is simply
        // closed.
        if (_phase != Phase::Connected) {
            Shut();
            return;
        }
        // From now on incoming packets are ignored, and WriteNext starts the WebSocket close when
        // the outbox is empty. It must be set before Queue.
        _closing = true;
        _pingTimer.cancel();
        _attemptTimer.cancel();
        // Waits its turn behind a message being written: a pong under way finishes, then the
        // disconnect packet goes out, then the close frame.
        Queue(SocketIoProtocol::EncodeDisconnect());
    }

private:
    // Moves only forward. Connecting lasts until the WebSocket upgrade succeeds, Opening until the
    // Engine.IO open packet, Joining until the Socket.IO Connect packet.
    enum class Phase { Connecting, Opening, Joining, Connected };

    static Ws MakeStream(Link& io) {
        if constexpr (kTls)
            return Ws(io.Io(), io.Ssl());
        else
            return Ws(io.Io());
    }

    // Works only once a shared_ptr owns the session, which is why the work begins in Start and not
    // in the constructor.
    std::shared_ptr<Session> Self() { return std::static_pointer_cast<Session>(shared_from_this()); }
    TcpSocket& Socket() { return beast::get_lowest_layer(_ws); }
    // The first next_layer() is the ReadAhead and the second the TLS stream inside it; it is used
    // only in the kTls branches.
    auto& TlsStream() { return _ws.next_layer().next_layer(); }

    void Connect(std::vector<tcp::endpoint> endpoints) {
        auto self = Self();
        // Tries the endpoints in turn and stops at the first that connects; the error reported is
        // that of the last one tried.
        asio::async_connect(Socket(), endpoints, [self](ErrorCode ec, const tcp::endpoint&) {
            if (self->_ended) return;
            const Url& url = self->_io->Address();
            if (ec)
                return self->End("cannot connect to " + url.Host + ":" + std::to_string(url.Port) + ": " +
                                 ec.message());
            if constexpr (kTls) {
                // The host is set on this connection's handle before the handshake, as settings
                // made after it started would come too late for it.
                std::string problem =
                    Tls::ConfigureConnection(self->TlsStream().native_handle(), url.Host);
                if (!problem.empty()) return self->End(problem);
                self->TlsStream().async_handshake(asio::ssl::stream_base::client, [self](ErrorCode hec) {
                    if (self->_ended) return;
                    if (hec)
                        return self->End("TLS handshake failed: " +
                                         Tls::DescribeHandshakeFailure(self->TlsStream().native_handle(),
                                                                       hec.message()));
                    self->Upgrade();
                });
            } else {
                self->Upgrade();
            }
        });
    }

    void Upgrade() {
        HttpHeaders headers = std::move(_headers);
        // Beast calls this while it builds the request. As insert adds a field, two provider
        // headers of the same name are both sent.
        _ws.set_option(websocket::stream_base::decorator([headers](websocket::request_type& request) {
            for (const auto& [name, value] : headers)
                request.insert(name, value);
        }));
        // The limit applies to a whole message, even one split over several frames, and is set
        // before the first read.
        _ws.read_message_max(_io->Settings().MaxMessageBytes);
        auto self = Self();
        _ws.async_handshake(_upgradeResponse, _io->Address().HostHeader(), _io->Target(), [self](ErrorCode ec) {
            if (self->_ended) return;
            // The server answered with HTTP but did not switch protocols, and its answer usually
            // explains why. The text reads like "WebSocket upgrade refused: HTTP 401 Unauthorized:
            // " and then at most 200 bytes of the body.
            if (ec == websocket::error::upgrade_declined) {
                const auto& res = self->_upgradeResponse;
                std::string text = "WebSocket upgrade refused: HTTP " + std::to_string(res.result_int());
                if (!res.reason().empty()) text += " " + std::string(res.reason());
                std::string body = res.body().substr(0, 200);
                if (!body.empty()) text += ": " + body;
                return self->End(text);
            }
            if (ec) return self->End("WebSocket handshake failed: " + ec.message());
            self->_phase = Phase::Opening;
            self->_ws.text(true);
            // Nothing is sent yet: the server speaks first, with the Engine.IO open packet.
            self->Read();
        });
    }

    // One read is pending at a time, which Beast requires; OnRead starts the next. The buffer is a
    // member so that it lives until the callback.
    void Read() {
        auto self = Self();
        _ws.async_read(_buffer, [self](ErrorCode ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(ErrorCode ec) {
        if (_ended) return;
        if (ec) {
            if (ec == websocket::error::message_too_big)
                return End("the server sent a message over " +
                           std::to_string(_io->Settings().MaxMessageBytes) + " bytes");
            // During a graceful close this can also be the server's answer to the close frame. End
            // then reports nothing, as _silent is set, and Shut calls the waiting callback.
            if (ec == websocket::error::closed) {
                std::string reason(_ws.reason().reason.c_str());
                return End("the server closed the WebSocket" +
                           (reason.empty() ? std::string() : ": " + reason));
            }
            return End("connection lost: " + ec.message());
        }
        // Binary frames only carry attachments of binary packets, which this client drops. The frame is
        // read where Beast put it.
        if (_ws.got_text()) Handle(FrameText(_buffer));
        // Comes after Handle, which decodes from the buffer's own memory. Without it the next
        // message would be appended to this one.
        _buffer.consume(_buffer.size());
        // While closing, reading goes on so that the close handshake completes. The next read starts from
        // the I/O queue, so that what this frame queued for the main thread runs first.
        if (!_ended)
            asio::post(_io->Io(), [self = Self()] {
                // Another callback, such as a failed write or the ping timer, may have ended the
                // session since this job was posted.
                if (!self->_ended) self->Read();
            });
    }

    void Handle(std::string_view frame) {
        SocketIoPacket packet = SocketIoProtocol::Decode(frame);
        // The first text frame has to be the open packet; anything else ends the attempt, whereas
        // a malformed packet later is only dropped.
        if (_phase == Phase::Opening) {
            if (packet.Kind == SocketIoPacketKind::Malformed)
                return End("malformed Engine.IO open packet: " + packet.Data);
            if (packet.Kind != SocketIoPacketKind::Open)
                return End("the server did not open an Engine.IO session");
            // The server pings once per interval and may be late by the timeout. With the usual
            // 25000 and 20000 ms, the connection counts as dead after 45000 ms without a ping.
            _pingDeadline = std::chrono::milliseconds(packet.PingIntervalMs + packet.PingTimeoutMs);
            ArmPingTimer();
            _phase = Phase::Joining;
            Queue(SocketIoProtocol::EncodeConnect());
            return;
        }
        // The main thread has closed the client and wants no more events, so reading goes on only
        // to finish the close handshake.
        if (_closing) return;
        switch (packet.Kind) {
        case SocketIoPacketKind::Ping:
            Queue(SocketIoProtocol::EncodePong(packet.Data));
            // Only a ping restarts the deadline; events do not, however many arrive.
            ArmPingTimer();
            break;
        case SocketIoPacketKind::Close:
            End("the server closed the Engine.IO session");
            break;
        case SocketIoPacketKind::Connect:
            // A repeated Connect packet is ignored, so OnConnected is posted at most once per
            // session.
            if (_phase != Phase::Joining) break;
            _phase = Phase::Connected;
            _attemptTimer.cancel();
            Report([gen = _gen, sid = packet.Sid](MainState& m) { m.OnConnected(gen, sid); });
            break;
        // The server's own text goes to the error handlers if the main thread is not yet
        // connected. The end is followed by a reconnection like any other.
        case SocketIoPacketKind::ConnectError:
            End(packet.Data.empty() ? std::string("the server refused the connection") : packet.Data);
            break;
        case SocketIoPacketKind::Disconnect:
            End("the server disconnected");
            break;
        case SocketIoPacketKind::Event:
            // Events that come before the Connect packet are dropped, since no handler has yet
            // been told of a connection.
            if (_phase != Phase::Connected) break;
            // The name and the argument are moved into the job, so the parsed JSON is not copied
            // here and lives until the handlers have run.
            Report([gen = _gen, name = std::move(packet.Name),
                    arg = std::move(packet.FirstArg)](MainState& m) { m.OnEvent(gen, name, arg); });
            break;
        case SocketIoPacketKind::Malformed:
            Console::Warning("Socket.IO: dropped a malformed packet (" + packet.Data + ")");
            break;
        case SocketIoPacketKind::Open:
        case SocketIoPacketKind::Pong:
        case SocketIoPacketKind::Noop:
        case SocketIoPacketKind::Ignored:
            break;
        }
    }

    void ArmPingTimer() {
        auto self = Self();
        // Replaces the deadline set before: the earlier wait is cancelled and its handler returns
        // on the error.
        _pingTimer.expires_after(_pingDeadline);
        _pingTimer.async_wait([self](ErrorCode ec) {
            if (ec || self->_ended || self->_closing) return;
            self->End("no ping from the server within " + std::to_string(self->_pingDeadline.count()) +
                      " ms");
        });
    }

    // Beast allows one write at a time, so a message that finds one under way only joins the
    // queue, and the completion of that write picks it up.
    void Queue(std::string text) {
        _outbox.push_back(std::move(text));
        if (!_writing) WriteNext();
    }

    void WriteNext() {
        _writing = true;
        auto self = Self();
        // The write refers to the string's own memory, so it stays at the front until the
        // callback. Adding to the back of a deque does not move the elements already there.
        _ws.async_write(asio::buffer(_outbox.front()), [self](ErrorCode ec, std::size_t) {
            self->_writing = false;
            self->_outbox.pop_front();
            if (self->_ended) return;
            if (ec) return self->End("cannot send: " + ec.message());
            if (!self->_outbox.empty()) return self->WriteNext();
            // Reached only with an empty outbox, so the disconnect packet has been written before
            // the close frame follows.
            if (self->_closing) self->CloseWebSocket();
        });
    }

    void CloseWebSocket() {
        auto self = Self();
        // A server that does not answer the close frame is given 1 s. Whichever comes first, the
        // timer or the finished close, runs Shut, and the other finds the session ended.
        _closeTimer.expires_after(std::chrono::seconds(1));
        _closeTimer.async_wait([self](ErrorCode ec) {
            if (!ec) self->Shut();
        });
        _ws.async_close(websocket::close_code::normal, [self](ErrorCode) { self->Shut(); });
    }

    // The attempt or the connection is over; the main thread hears of it unless it asked for the end.
    void End(const std::string& text) {
        // Only the first reason counts: the errors that closing the socket then brings to pending
        // operations are not reported.
        if (_ended) return;
        if (!_silent) Report([gen = _gen, text](MainState& m) { m.OnEnded(gen, text); });
        Shut();
    }

    void Shut() {
        if (_ended) return;
        // Set before anything is cancelled, so that each callback that follows, and done itself,
        // sees an ended session.
        _ended = true;
        ErrorCode ignored;
        _attemptTimer.cancel();
        _pingTimer.cancel();
        _closeTimer.cancel();
        _resolver.cancel();
        // Errors are ignored because the socket may not be connected or even open. Closing it
        // makes pending operations call back with an error, and as they finish they release their
        // hold on the session.
        Socket().shutdown(TcpSocket::shutdown_both, ignored);
        Socket().close(ignored);
        // Empty unless CloseGracefully stored a callback. Shut gets this far only once, so the
        // callback runs at most once.
        if (auto done = std::move(_onClosed)) done();
    }

    template <class F>
    void Report(F&& f) {
        if (!_silent) _io->ToMain(std::forward<F>(f));
    }

    // Declared first because the stream, the resolver and the timers are built from it; it is also
    // destroyed after them.
    std::shared_ptr<Link> _io;
    std::uint64_t _gen;
    HttpHeaders _headers;
    Ws _ws;
    Resolver _resolver;
    Timer _attemptTimer;
    Timer _pingTimer;
    Timer _closeTimer;
    websocket::response_type _upgradeResponse;
    beast::flat_buffer _buffer;
    // While _writing is set, the front element is the one being sent.
    std::deque<std::string> _outbox;
    std::chrono::milliseconds _pingDeadline{0};
    std::function<void()> _onClosed;
    Phase _phase = Phase::Connecting;
    bool _writing = false;
    bool _closing = false;
    bool _silent = false;
    bool _ended = false;
};

using PlainSession = Session<websocket::stream<ReadAhead<TcpSocket>>, false>;
using TlsSession = Session<websocket::stream<ReadAhead<asio::ssl::stream<TcpSocket>>>, true>;

void IoSide::ConnectOnIo(std::uint64_t gen, HttpHeaders headers) {
    // A connect posted before the close can still be in the queue behind it; it must not start a
    // session that nobody would close.
    if (_shuttingDown) return;
    // Harmless if that session has already ended; otherwise it goes quietly, so one session at
    // most is active.
    if (_session) _session->Abort();
    if (_link->Address().IsSecure())
        _session = std::make_shared<TlsSession>(_link, gen, std::move(headers));
    else
        _session = std::make_shared<PlainSession>(_link, gen, std::move(headers));
    _session->Start();
}

// ---------------------------------------------------------------------------------------------------------
// Main thread, continued.

void MainState::Open() {
    if (closed || opened) return;
    opened = true;
    // The first attempt, like everything else, starts from the queue rather than inside Open.
    MainThread::Post([self = shared_from_this()] {
        // Close may have been called between Open and this job.
        if (self->closed) return;
        // An unusable address is final: the error handlers hear of it once and no attempt or retry
        // follows, as there is no IoSide to run one.
        if (!self->configProblem.empty()) {
            Console::Error("Socket.IO: " + self->configProblem);
            self->Dispatch(self->onError, "error", self->configProblem);
            return;
        }
        self->BeginAttempt();
    });
}

void MainState::BeginAttempt() {
    // Zero means the first attempt of all, which is not announced as a reconnection. After a drop
    // the handlers get 1, then 2, until a connection succeeds.
    if (attempt > 0) {
        Dispatch(onReconnecting, "reconnecting", attempt);
        if (closed) return;
    }
    HttpHeaders headers;
    if (provider) {
        // If the provider throws, headers stays empty and the attempt goes on without them rather
        // than ending the reconnection schedule.
        try {
            headers = provider();
        } catch (const std::exception& e) {
            Console::Error(std::string("Socket.IO header provider threw: ") + e.what());
        } catch (...) {
            Console::Error("Socket.IO header provider threw a non-standard exception");
        }
        // The provider is the caller's code and may have closed the client.
        if (closed) return;
    }
    HttpHeaders usable;
    for (auto& [name, value] : headers) {
        // A bad header is left out and the rest are still sent. The log gives its name but not its
        // value, which may be a credential.
        if (!IsValidHeaderName(name) || !IsValidHeaderValue(value) || IsHandshakeHeader(name)) {
            Console::Warning("Socket.IO: skipped the handshake header '" + name + "'");
            continue;
        }
        usable.emplace_back(std::move(name), std::move(value));
    }
    // From here on, news still queued from the attempt before no longer matches and is dropped.
    ++generation;
    io->PostConnect(generation, std::move(usable));
}

void MainState::Close() {
    if (closed) return;
    // Final: later news and handlers are stopped by this flag, so closing does not run the
    // disconnect handlers.
    closed = true;
    connected = false;
    sid.clear();
    // Nothing to shut down when the client was not opened, and no IoSide exists when the address
    // was unusable.
    if (opened && io) io->PostClose();
}

void MainState::OnConnected(std::uint64_t gen, const std::string& newSid) {
    if (closed || gen != generation) return;
    connected = true;
    sid = newSid;
    // The next drop starts again from the first, shortest step of the reconnection delay.
    attempt = 0;
    Console::Info("Socket.IO: connected, sid " + sid);
    Dispatch(onConnect, "connect", sid);
}

void MainState::OnEvent(std::uint64_t gen, const std::string& name, const nlohmann::ordered_json& arg) {
    // The generation stays the same between OnEnded and the next attempt, so connected has to be
    // checked as well.
    if (closed || gen != generation || !connected) return;
    auto it = events.find(name);
    if (it == events.end()) return;
    Dispatch(it->second.handlers, it->second.label, arg);
}

void MainState::OnEnded(std::uint64_t gen, const std::string& text) {
    if (closed || gen != generation) return;
    // The end of an established connection goes to the disconnect handlers, a failed attempt to
    // the error handlers, never both. Either way a new attempt is scheduled below.
    if (connected) {
        connected = false;
        // Cleared before the handlers run, so that they see the client as disconnected.
        sid.clear();
        Console::Info("Socket.IO: disconnected (" + text + ")");
        Dispatch(onDisconnect, "disconnect");
    } else {
        Console::Warning("Socket.IO: " + text);
        Dispatch(onError, "error", text);
    }
    // A handler that closed the client has ended the schedule, so no delay may be posted.
    if (closed) return;
    // Counted before the delay is computed, so the first retry uses attempt 1 and each failure in
    // a row raises it by one.
    ++attempt;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto delay = SocketIoProtocol::ReconnectDelay(attempt, unit(random), options.ReconnectBase,
                                                  options.ReconnectMax, options.ReconnectJitter);
    // The number is not raised yet, so OnAttemptDue accepts this timer's news; BeginAttempt raises
    // it.
    io->PostDelay(generation, delay);
}

void MainState::OnAttemptDue(std::uint64_t gen) {
    if (closed || gen != generation) return;
    BeginAttempt();
}

} // namespace

struct BeastSocketIoClient::Impl {
    std::shared_ptr<MainState> state;
    std::shared_ptr<IoSide> io;
};

BeastSocketIoClient::BeastSocketIoClient(std::string address, std::string caFile)
    : BeastSocketIoClient(std::move(address), std::move(caFile), Options{}) {}

BeastSocketIoClient::BeastSocketIoClient(std::string address, std::string caFile, Options options)
    : _impl(std::make_unique<Impl>()) {
    auto state = std::make_shared<MainState>();
    state->options = options;
    // A given seed makes the jitter of the reconnection delays repeatable.
    if (options.RandomSeed)
        state->random.seed(*options.RandomSeed);
    else
        state->random.seed(std::random_device{}());
    Endpoint endpoint = ParseAddress(address);
    // Copied before endpoint is moved into IoSide.
    state->configProblem = endpoint.problem;
    _impl->state = state;
    if (endpoint.problem.empty()) {
        _impl->io = std::make_shared<IoSide>(state, caFile, std::move(endpoint), options);
        state->io = _impl->io.get();
    }
}

BeastSocketIoClient::~BeastSocketIoClient() {
    _impl->state->Close();
    // Skipped when the client was not opened: no close was posted then, and the wait would run to
    // its full limit.
    if (_impl->io && _impl->state->opened) _impl->io->AwaitClosed(); // the goodbye, bounded
    // Queued jobs may still hold the state after this, so the pointer must not outlive the IoSide.
    // They do nothing, because the state is closed.
    _impl->state->io = nullptr;
    _impl->io.reset();
}

void BeastSocketIoClient::SetHeaderProvider(HeaderProvider provider) {
    // Takes effect from the next attempt; a connection already made keeps the headers it was
    // opened with.
    _impl->state->provider = std::move(provider);
}

void BeastSocketIoClient::On(const std::string& event, EventHandler handler) {
    // Creates the entry on first use. Several handlers for one event run in the order they were
    // bound.
    auto& bound = _impl->state->events[event];
    if (bound.label.empty()) bound.label = "'" + event + "'";
    bound.handlers.push_back(std::make_shared<EventHandler>(std::move(handler)));
}

void BeastSocketIoClient::OnConnect(ConnectHandler handler) {
    // A handler bound while the client is already connected is not called for that connection,
    // only for later ones.
    _impl->state->onConnect.push_back(std::make_shared<ConnectHandler>(std::move(handler)));
}

void BeastSocketIoClient::OnDisconnect(DisconnectHandler handler) {
    _impl->state->onDisconnect.push_back(std::make_shared<DisconnectHandler>(std::move(handler)));
}

void BeastSocketIoClient::OnError(ErrorHandler handler) {
    _impl->state->onError.push_back(std::make_shared<ErrorHandler>(std::move(handler)));
}

void BeastSocketIoClient::OnReconnecting(ReconnectingHandler handler) {
    _impl->state->onReconnecting.push_back(std::make_shared<ReconnectingHandler>(std::move(handler)));
}

void BeastSocketIoClient::Open() {
    _impl->state->Open();
}

void BeastSocketIoClient::Close() {
    _impl->state->Close();
}

bool BeastSocketIoClient::IsConnected() const {
    // Changes only when the main queue runs the session's news, so it can lag a little behind the
    // socket.
    return _impl->state->connected;
}

std::string BeastSocketIoClient::Sid() const {
    return _impl->state->sid;
}

namespace {

// A connection to a server that accepts the upgrade (unless the bytes start with an answer of their own),
// then hands in the bytes, at most `piece` at a time, then its end. What the client writes is kept only
// until the upgrade is answered.
class ReplaySocket {
public:
    using executor_type = asio::io_context::executor_type;

    ReplaySocket(asio::io_context& io, std::string_view bytes, std::size_t piece)
        : _io(io), _rest(bytes), _piece(piece ? piece : std::numeric_limits<std::size_t>::max()) {
        if (bytes.starts_with("HTTP/")) _answered = true;
    }

    executor_type get_executor() { return _io.get_executor(); }

    template <class Buffers>
    std::size_t read_some(const Buffers& buffers, ErrorCode& ec) {
        ec = {};
        // The client writes its request before it reads, so at the first read the whole request is
        // in _written.
        if (!_answered) Answer();
        // The made-up answer goes first, then the caller's bytes. When both are used up the read
        // reports the end of the connection.
        std::string_view& from = _pending.empty() ? _rest : _pendingView;
        if (from.empty()) {
            ec = asio::error::eof;
            return 0;
        }
        // The piece limit holds for the answer as well. With a piece of 4 and 10 bytes left, the
        // reads give 4, 4 and 2.
        const std::size_t n =
            asio::buffer_copy(buffers, asio::buffer(from.data(), std::min(from.size(), _piece)));
        from.remove_prefix(n);
        // An empty _pending is what sends the next read on to _rest.
        if (_pendingView.empty()) _pending.clear();
        return n;
    }

    template <class Buffers>
    std::size_t read_some(const Buffers& buffers) {
        ErrorCode ec;
        const std::size_t n = read_some(buffers, ec);
        if (ec) throw boost::system::system_error(ec);
        return n;
    }

    template <class Buffers>
    std::size_t write_some(const Buffers& buffers, ErrorCode& ec) {
        ec = {};
        const std::size_t n = asio::buffer_size(buffers);
        // The request may come in several writes, so the parts are joined. Later writes, such as
        // replies to control frames, are accepted and dropped.
        if (!_answered) {
            std::string text(n, '\0');
            asio::buffer_copy(asio::buffer(text), buffers);
            _written += text;
        }
        return n;
    }

    template <class Buffers>
    std::size_t write_some(const Buffers& buffers) {
        ErrorCode ec;
        return write_some(buffers, ec);
    }

private:
    void Answer() {
        _answered = true;
        constexpr std::string_view keyField = "Sec-WebSocket-Key: ";
        std::string key;
        // The client checks the accept value against the key it sent, so the answer has to be
        // computed from the key found in its request.
        if (auto at = _written.find(keyField); at != std::string::npos) {
            auto start = at + keyField.size();
            key = _written.substr(start, _written.find("\r\n", start) - start);
        }
        websocket::detail::sec_ws_accept_type accept;
        websocket::detail::make_sec_ws_accept(accept, key);
        _pending = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Accept: " +
                   std::string(accept.data(), accept.size()) + "\r\n\r\n";
        // The view refers to _pending's memory, so _pending stays unchanged until all of it has
        // been read.
        _pendingView = _pending;
        _written.clear();
    }

    asio::io_context& _io;
    // Only a view: the caller's bytes must outlive the socket.
    std::string_view _rest;
    std::size_t _piece;
    bool _answered = false;
    std::string _written;
    std::string _pending;
    std::string_view _pendingView;
};

void teardown(beast::role_type, ReplaySocket&, ErrorCode& ec) {
    ec = {};
}

} // namespace

BeastSocketIoClient::Replay BeastSocketIoClient::ReadFrames(std::string_view bytes, std::size_t pieceBytes,
                                                            std::optional<std::size_t> maxMessage) {
    const std::size_t maxMessageBytes = maxMessage.value_or(Options{}.MaxMessageBytes);
    Replay replay;
    // This context is never run: all calls here are blocking ones, and the stream needs it only
    // for its executor.
    asio::io_context io(1);
    // Uses the same ReadAhead layer as a live session, so its buffering is exercised too. The
    // arguments pass through both layers to ReplaySocket.
    websocket::stream<ReadAhead<ReplaySocket>> ws(io, bytes, pieceBytes);
    ws.read_message_max(maxMessageBytes);
    websocket::response_type upgrade;
    ErrorCode ec;
    ws.handshake(upgrade, "127.0.0.1", SocketIoProtocol::HandshakeTarget("/"), ec);
    if (ec) {
        replay.End = "WebSocket handshake failed: " + ec.message();
        return replay;
    }
    beast::flat_buffer buffer;
    // Ends because the bytes are finite: at the latest, the read after the last of them fails with
    // the end of the connection.
    for (;;) {
        ws.read(buffer, ec);
        if (ec) break;
        // Binary frames only carry attachments of binary packets, which the client drops.
        if (ws.got_text()) replay.Packets.push_back(SocketIoProtocol::Decode(FrameText(buffer)));
        buffer.consume(buffer.size());
    }
    // The packets decoded before the error are returned along with the reason for the end.
    replay.End = ec == websocket::error::message_too_big
                     ? "the server sent a message over " + std::to_string(maxMessageBytes) + " bytes"
                     : "connection lost: " + ec.message();
    return replay;
}

} // namespace Engine::Net
