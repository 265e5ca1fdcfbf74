// The HTTP transport: one of the two translation units that include Boost.Beast.
#include "engine/net/BeastHttpTransport.h"

#include "engine/core/Console.h"
#include "engine/core/MainThread.h"
#include "engine/net/MainIo.h"
#include "engine/net/Tls.h"
#include "engine/net/Url.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Engine::Net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

class HttpEngine;

// Main-thread state of the transport, shared with handles and queued completions so that they can tell
// whether it is still open.
struct TransportFlags {
    bool closed = false;
    HttpEngine* engine = nullptr;
};

// State of one request. The exchange only carries it, and always hands its reference back through
// MainThread::Post, so the completion runs in the main thread's queue, never inside an I/O handler.
struct CallState {
    std::shared_ptr<TransportFlags> flags;
    IHttpTransport::Completion onDone;
    bool delivered = false;
    bool abortRequested = false;

    void Deliver(HttpResponse response) {
        if (delivered || flags->closed) return;
        // Once aborted, only the abort's own completion counts.
        if (abortRequested && response.State != HttpState::Aborted) return;
        delivered = true;
        auto fn = std::move(onDone);
        onDone = nullptr;
        if (!fn) return;
        try {
            fn(std::move(response));
        } catch (const std::exception& e) {
            Console::Error(std::string("HTTP completion threw: ") + e.what());
        } catch (...) {
            Console::Error("HTTP completion threw a non-standard exception");
        }
    }
};

void PostCompletion(std::shared_ptr<CallState> call, HttpResponse response) {
    MainThread::Post([call = std::move(call), response = std::move(response)]() mutable {
        call->Deliver(std::move(response));
    });
}

http::verb ToVerb(HttpMethod method) {
    switch (method) {
    case HttpMethod::Get:
        return http::verb::get;
    case HttpMethod::Head:
        return http::verb::head;
    case HttpMethod::Post:
        return http::verb::post;
    case HttpMethod::Patch:
        return http::verb::patch;
    case HttpMethod::Delete:
        return http::verb::delete_;
    }
    return http::verb::get;
}

bool IsTransportHeader(std::string_view name) {
    return HeaderNameEquals(name, "host") || HeaderNameEquals(name, "content-length") ||
           HeaderNameEquals(name, "transfer-encoding");
}

// Empty when the request may go out.
std::string Validate(const HttpRequest& request, const std::optional<Url>& url) {
    if (!url) return "invalid URL '" + request.Url + "'";
    if (url->Scheme != "http" && url->Scheme != "https") return "unsupported scheme '" + url->Scheme + "'";
    if (!url->IsSecure() && !IsLoopbackHost(url->Host))
        return "plain http is allowed only to loopback, not to " + url->Host;
    for (const auto& [name, value] : request.Headers) {
        if (!IsValidHeaderName(name)) return "invalid header name '" + name + "'";
        if (!IsValidHeaderValue(value)) return "invalid value for header '" + name + "'";
    }
    if (request.ConnectTimeout.count() <= 0 || request.TotalTimeout.count() <= 0)
        return "time-outs must be positive";
    return {};
}

// Reading an answer, shared by the exchange and ReadAnswer.
using AnswerParser = http::response_parser<http::string_body>;

void PrepareParser(AnswerParser& parser, HttpMethod method) {
    parser.header_limit(static_cast<std::uint32_t>(BeastHttpTransport::kMaxHeaderBytes));
    parser.body_limit(static_cast<std::uint64_t>(BeastHttpTransport::kMaxBodyBytes));
    // An answer to HEAD announces a body that never comes.
    if (method == HttpMethod::Head) parser.skip(true);
}

struct ReadFailure {
    HttpErrorKind kind;
    std::string message;
};

// After the header: an announced length over the limit. Checked here rather than left to the parser:
// Beast 1.74 drops its own body-limit error for an announced length when it parses eagerly, as async_read
// does.
std::optional<ReadFailure> CheckAnnouncedLength(const AnswerParser& parser) {
    if (auto length = parser.content_length(); length && *length > BeastHttpTransport::kMaxBodyBytes)
        return ReadFailure{HttpErrorKind::TooLarge, "the answer announces " + std::to_string(*length) +
                                                        " bytes, over the limit of " +
                                                        std::to_string(BeastHttpTransport::kMaxBodyBytes)};
    return std::nullopt;
}

// After the whole read: what went wrong, if anything.
std::optional<ReadFailure> CheckRead(ErrorCode ec, AnswerParser& parser) {
    // A TLS peer that closes without close_notify ends a body delimited by the end of the connection.
    if (ec == asio::ssl::error::stream_truncated && parser.need_eof()) {
        ErrorCode eofError;
        parser.put_eof(eofError);
        ec = eofError;
    }
    if (!ec) return std::nullopt;
    if (ec == http::error::body_limit || ec == http::error::header_limit ||
        ec == http::error::buffer_overflow)
        return ReadFailure{HttpErrorKind::TooLarge,
                           "the answer is over the size limit (" + ec.message() + ")"};
    if (ec == http::error::end_of_stream || (ec == asio::ssl::error::stream_truncated && !parser.got_some()))
        return ReadFailure{HttpErrorKind::Connection, "the connection closed before an answer"};
    if (ec == http::error::partial_message)
        return ReadFailure{HttpErrorKind::Connection, "the connection closed in the middle of the answer"};
    if (ec.category() == http::make_error_code(http::error::bad_version).category())
        return ReadFailure{HttpErrorKind::BadResponse, "malformed answer: " + ec.message()};
    return ReadFailure{HttpErrorKind::Connection, "cannot read the answer: " + ec.message()};
}

HttpResponse TakeAnswer(AnswerParser& parser) {
    auto message = parser.release();
    HttpResponse response;
    response.State = HttpState::Finished;
    response.StatusCode = static_cast<int>(message.result_int());
    response.ReasonPhrase = std::string(message.reason());
    for (const auto& field : message)
        response.Headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    response.BodyText = std::move(message.body());
    return response;
}

using Clock = std::chrono::steady_clock;

// A connection to one origin, kept for the next request while the server keeps it open.
struct Connection {
    Connection(asio::io_context& io, asio::ssl::context* ssl) {
        if (ssl)
            tls.emplace(io, *ssl);
        else
            plain.emplace(io);
    }

    tcp::socket& Socket() { return tls ? tls->next_layer() : *plain; }

    template <class F>
    void WithStream(F&& f) {
        if (tls)
            f(*tls);
        else
            f(*plain);
    }

    void Close() {
        ErrorCode ignored;
        Socket().shutdown(tcp::socket::shutdown_both, ignored);
        Socket().close(ignored);
    }

    // An idle connection can carry another request while the server has neither closed it nor sent anything
    // unasked, and it has not been idle long enough for the server to be closing it.
    bool StillUsable(Clock::time_point now) {
        if (now - idleSince > kIdleLimit || !Socket().is_open()) return false;
        if (tls) {
            SSL* ssl = tls->native_handle();
            if (SSL_pending(ssl) > 0 || (SSL_get_shutdown(ssl) & SSL_RECEIVED_SHUTDOWN) != 0) return false;
            if (BIO* in = SSL_get_rbio(ssl); in && BIO_ctrl_pending(in) > 0) return false;
        }
        pollfd readable{Socket().native_handle(), POLLIN, 0};
        return ::poll(&readable, 1, 0) == 0;
    }

    // Below the keep-alive time-outs of common servers (5 s and more).
    static constexpr auto kIdleLimit = std::chrono::seconds(2);

    std::optional<tcp::socket> plain;
    std::optional<asio::ssl::stream<tcp::socket>> tls;
    Clock::time_point idleSince;
};

class Exchange;

// What exchanges share with their transport; it outlives the transport while handlers still hold it.
struct HttpCore {
    static constexpr std::size_t kMaxIdlePerOrigin = 4;

    asio::ssl::context ssl{asio::ssl::context::tls_client};
    std::unordered_map<std::uint64_t, std::weak_ptr<Exchange>> active;
    // Idle connections by origin, the most recently used last.
    std::unordered_map<std::string, std::vector<std::unique_ptr<Connection>>> idle;

    asio::io_context& Io() { return MainIo::Context(); }
    asio::ssl::context& Ssl() { return ssl; }
    void Unregister(std::uint64_t id) { active.erase(id); }
    void Abort(std::uint64_t id);
    void AbortAll();

    // The most recently used idle connection to this origin that can still carry a request; the others
    // looked at on the way are closed.
    std::unique_ptr<Connection> TakeIdle(const std::string& origin) {
        auto it = idle.find(origin);
        if (it == idle.end()) return nullptr;
        auto& list = it->second;
        const auto now = Clock::now();
        std::unique_ptr<Connection> found;
        while (!list.empty() && !found) {
            auto candidate = std::move(list.back());
            list.pop_back();
            if (candidate->StillUsable(now))
                found = std::move(candidate);
            else
                candidate->Close();
        }
        if (list.empty()) idle.erase(it);
        return found;
    }

    void PutIdle(const std::string& origin, std::unique_ptr<Connection> connection) {
        connection->idleSince = Clock::now();
        auto& list = idle[origin];
        if (list.size() >= kMaxIdlePerOrigin) {
            list.front()->Close();
            list.erase(list.begin());
        }
        list.push_back(std::move(connection));
    }

    void CloseIdle() {
        for (auto& [origin, list] : idle)
            for (auto& connection : list)
                connection->Close();
        idle.clear();
    }
};

// The I/O runs in the main thread's wait (MainIo); commands still go through the I/O context, so that
// nothing completes inside the call that caused it.
class HttpEngine {
public:
    explicit HttpEngine(const std::string& caFile) : _core(std::make_shared<HttpCore>()) {
        Tls::IgnoreSigpipe();
        std::string problem = Tls::ConfigureClientContext(_core->ssl.native_handle(), caFile);
        if (!problem.empty()) Console::Error("HTTP transport: " + problem);
        _flags = std::make_shared<TransportFlags>();
        _flags->engine = this;
    }

    // Exchanges under way end from the I/O context; their completions find the transport closed.
    ~HttpEngine() {
        Close();
        _flags->engine = nullptr;
    }

    HttpRequestHandle Send(HttpRequest request, IHttpTransport::Completion onDone);

    void Close() {
        if (_flags->closed) return;
        _flags->closed = true;
        asio::post(_core->Io(), [core = _core] {
            core->AbortAll();
            core->CloseIdle();
        });
    }

    // A handle asks for its exchange to end.
    void PostAbort(std::uint64_t id) {
        asio::post(_core->Io(), [core = _core, id] { core->Abort(id); });
    }

private:
    std::shared_ptr<TransportFlags> _flags;
    std::uint64_t _nextId = 1;
    std::shared_ptr<HttpCore> _core;
};

// Whether a failed exchange ended because the server closed the connection.
bool IsClosedConnection(ErrorCode ec) {
    return ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
           ec == asio::error::connection_aborted || ec == asio::error::broken_pipe ||
           ec == asio::ssl::error::stream_truncated;
}

// GET and HEAD change nothing on the server, so sending them again is harmless.
bool IsSafe(HttpMethod method) {
    return method == HttpMethod::Get || method == HttpMethod::Head;
}

// One request, entirely on the I/O thread: on an idle connection to its origin when there is one, otherwise
// on a new one, which is kept afterwards when the answer allows.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    Exchange(std::shared_ptr<HttpCore> core, std::uint64_t id, HttpRequest request, Url url,
             std::shared_ptr<CallState> call)
        : _core(std::move(core)), _id(id), _request(std::move(request)), _url(std::move(url)),
          _origin(_url.Scheme + "://" + _url.Host + ":" + std::to_string(_url.Port)), _call(std::move(call)),
          _resolver(_core->Io()), _connectTimer(_core->Io()), _totalTimer(_core->Io()) {}

    void Start() {
        auto self = shared_from_this();
        _totalTimer.expires_after(_request.TotalTimeout);
        _totalTimer.async_wait([self](ErrorCode ec) {
            if (ec || self->_done) return;
            self->_expired = Expired::Total;
            self->Cancel();
        });
        if (auto idle = _core->TakeIdle(_origin)) {
            _connection = std::move(idle);
            _reused = true;
            return OnSecured();
        }
        Open();
    }

    void Abort() {
        if (_done) return;
        _aborted = true;
        Cancel();
    }

private:
    enum class Expired { None, Connect, Total };

    tcp::socket& Socket() { return _connection->Socket(); }

    std::string Where() const { return _url.Host + ":" + std::to_string(_url.Port); }

    // A new connection: resolve, connect, secure, within the connect time-out.
    void Open() {
        _connection = std::make_unique<Connection>(_core->Io(), _url.IsSecure() ? &_core->Ssl() : nullptr);
        _connected = false;
        auto self = shared_from_this();
        _connectTimer.expires_after(_request.ConnectTimeout);
        _connectTimer.async_wait([self](ErrorCode ec) {
            if (ec || self->_done || self->_connected) return;
            self->_expired = Expired::Connect;
            self->Cancel();
        });

        if (IsIpLiteral(_url.Host)) {
            ErrorCode ec;
            auto address = asio::ip::make_address(_url.Host, ec);
            if (ec) return Fail(HttpErrorKind::InvalidRequest, "invalid address " + _url.Host);
            Connect({tcp::endpoint(address, _url.Port)});
            return;
        }
        _resolver.async_resolve(_url.Host, std::to_string(_url.Port),
                                [self](ErrorCode ec, tcp::resolver::results_type results) {
                                    self->OnResolved(ec, std::move(results));
                                });
    }

    void OnResolved(ErrorCode ec, tcp::resolver::results_type results) {
        if (ec) return Fail(HttpErrorKind::Connection, "cannot resolve " + _url.Host + ": " + ec.message());
        std::vector<tcp::endpoint> endpoints;
        for (const auto& entry : results) {
            const auto& endpoint = entry.endpoint();
            // Plain http never leaves the machine, whatever the name resolves to.
            if (!_url.IsSecure() && !endpoint.address().is_loopback()) continue;
            endpoints.push_back(endpoint);
        }
        if (endpoints.empty()) return Fail(HttpErrorKind::Connection, _url.Host + " has no usable address");
        Connect(std::move(endpoints));
    }

    void Connect(std::vector<tcp::endpoint> endpoints) {
        auto self = shared_from_this();
        asio::async_connect(Socket(), endpoints,
                            [self](ErrorCode ec, const tcp::endpoint&) { self->OnConnected(ec); });
    }

    void OnConnected(ErrorCode ec) {
        if (ec) return Fail(HttpErrorKind::Connection, "cannot connect to " + Where() + ": " + ec.message());
        auto& tls = _connection->tls;
        if (!tls) return OnSecured();
        std::string problem = Tls::ConfigureConnection(tls->native_handle(), _url.Host);
        if (!problem.empty()) return Fail(HttpErrorKind::Connection, problem);
        auto self = shared_from_this();
        tls->async_handshake(asio::ssl::stream_base::client, [self](ErrorCode hec) {
            if (hec)
                return self->Fail(HttpErrorKind::Connection,
                                  "TLS handshake with " + self->Where() + " failed: " +
                                      Tls::DescribeHandshakeFailure(self->_connection->tls->native_handle(),
                                                                    hec.message()));
            self->OnSecured();
        });
    }

    void BuildRequest() {
        _req.method(ToVerb(_request.Method));
        _req.target(_url.Target);
        _req.version(11);
        _req.set(http::field::host, _url.HostHeader());
        for (const auto& [name, value] : _request.Headers)
            if (!IsTransportHeader(name)) _req.insert(name, value);
        if (_request.Body) {
            _req.set(http::field::content_length, std::to_string(_request.Body->size()));
            _req.body() = std::move(*_request.Body);
        }
        _built = true;
    }

    void OnSecured() {
        _connected = true;
        _connectTimer.cancel();
        if (!_built) BuildRequest();
        auto self = shared_from_this();
        _connection->WithStream([&](auto& stream) {
            http::async_write(stream, _req, [self](ErrorCode ec, std::size_t) { self->OnWritten(ec); });
        });
    }

    // A request that went out on a reused connection which the server had closed (the keep-alive race) is
    // sent once more on a new connection, when the server cannot have acted on it: the request did not go
    // out whole, or it is GET or HEAD and not a byte of the answer came.
    bool RetryOnNewConnection(bool written) {
        if (!_reused || _retried || _aborted || _expired != Expired::None || _done) return false;
        if (written && !IsSafe(_request.Method)) return false;
        _retried = true;
        _reused = false;
        _connection->Close();
        _closed = std::move(_connection); // its stream's handler is still on the stack
        _buffer.clear();
        _parser.reset();
        Open();
        return true;
    }

    void OnWritten(ErrorCode ec) {
        if (ec) {
            if (RetryOnNewConnection(false)) return;
            return Fail(HttpErrorKind::Connection, "cannot send the request: " + ec.message());
        }
        _parser.emplace();
        PrepareParser(*_parser, _request.Method);
        auto self = shared_from_this();
        _connection->WithStream([&](auto& stream) {
            http::async_read_header(stream, _buffer, *_parser,
                                    [self](ErrorCode rec, std::size_t) { self->OnHeader(rec); });
        });
    }

    void OnHeader(ErrorCode ec) {
        if (ec) {
            if (IsClosedConnection(ec) && !_parser->got_some() && _buffer.size() == 0 &&
                RetryOnNewConnection(true))
                return;
            return OnRead(ec);
        }
        if (auto failure = CheckAnnouncedLength(*_parser)) return Fail(failure->kind, failure->message);
        if (_parser->is_done()) return OnRead({});
        auto self = shared_from_this();
        _connection->WithStream([&](auto& stream) {
            http::async_read(stream, _buffer, *_parser,
                             [self](ErrorCode rec, std::size_t) { self->OnRead(rec); });
        });
    }

    void OnRead(ErrorCode ec) {
        if (auto failure = CheckRead(ec, *_parser)) return Fail(failure->kind, failure->message);
        // The connection serves the next request to the origin when the answer ended on its own and nothing
        // came after it.
        const bool keep = !ec && _parser->keep_alive() && _buffer.size() == 0 && !_aborted &&
                          _expired == Expired::None;
        HttpResponse response = TakeAnswer(*_parser);
        if (keep) _core->PutIdle(_origin, std::move(_connection));
        Finish(std::move(response));
    }

    void Fail(HttpErrorKind kind, const std::string& message) {
        if (_aborted) return Finish(HttpResponse::Failed(HttpState::Aborted, "the request was aborted"));
        if (_expired == Expired::Connect)
            return Finish(HttpResponse::Failed(HttpState::ConnectionTimedOut,
                                               "no connection to " + Where() + " within " +
                                                   std::to_string(_request.ConnectTimeout.count()) + " ms"));
        if (_expired == Expired::Total)
            return Finish(HttpResponse::Failed(HttpState::TimedOut,
                                               "no complete answer from " + Where() + " within " +
                                                   std::to_string(_request.TotalTimeout.count()) + " ms"));
        Finish(HttpResponse::Failed(HttpState::Error, message, kind));
    }

    void Finish(HttpResponse response) {
        if (_done) return;
        _done = true;
        Cancel();
        _core->Unregister(_id);
        PostCompletion(std::move(_call), std::move(response));
    }

    // Ends whatever is pending; its handler then runs with an error. A connection handed back idle is no
    // longer the exchange's.
    void Cancel() {
        _connectTimer.cancel();
        _totalTimer.cancel();
        _resolver.cancel();
        if (_connection) _connection->Close();
    }

    std::shared_ptr<HttpCore> _core;
    std::uint64_t _id;
    HttpRequest _request;
    Url _url;
    std::string _origin;
    std::shared_ptr<CallState> _call;
    tcp::resolver _resolver;
    asio::steady_timer _connectTimer;
    asio::steady_timer _totalTimer;
    std::unique_ptr<Connection> _connection;
    std::unique_ptr<Connection> _closed;
    beast::flat_buffer _buffer;
    http::request<http::string_body> _req;
    std::optional<AnswerParser> _parser;
    bool _done = false;
    bool _aborted = false;
    bool _connected = false;
    bool _built = false;
    bool _reused = false;
    bool _retried = false;
    Expired _expired = Expired::None;
};

class Handle final : public IHttpRequestHandle {
public:
    Handle(std::shared_ptr<CallState> call, std::uint64_t id) : _call(std::move(call)), _id(id) {}

    void Abort() override {
        auto& call = *_call;
        if (call.delivered || call.abortRequested || call.flags->closed) return;
        call.abortRequested = true;
        PostCompletion(_call, HttpResponse::Failed(HttpState::Aborted, "the request was aborted"));
        if (_id != 0 && call.flags->engine) call.flags->engine->PostAbort(_id);
    }

private:
    std::shared_ptr<CallState> _call;
    std::uint64_t _id; // 0 when the request never reached the I/O thread
};

HttpRequestHandle HttpEngine::Send(HttpRequest request, IHttpTransport::Completion onDone) {
    auto call = std::make_shared<CallState>();
    call->flags = _flags;
    call->onDone = std::move(onDone);
    if (_flags->closed) return std::make_shared<Handle>(call, 0);

    auto url = Url::Parse(request.Url);
    if (std::string problem = Validate(request, url); !problem.empty()) {
        PostCompletion(call, HttpResponse::Failed(HttpState::Error, problem, HttpErrorKind::InvalidRequest));
        return std::make_shared<Handle>(call, 0);
    }

    const std::uint64_t id = _nextId++;
    asio::post(_core->Io(), [core = _core, id, call, request = std::move(request),
                             url = std::move(*url)]() mutable {
        if (call->flags->closed) return; // its completion would find the transport closed
        auto exchange =
            std::make_shared<Exchange>(core, id, std::move(request), std::move(url), std::move(call));
        core->active[id] = exchange;
        exchange->Start();
    });
    return std::make_shared<Handle>(std::move(call), id);
}

void HttpCore::Abort(std::uint64_t id) {
    auto it = active.find(id);
    if (it == active.end()) return;
    if (auto exchange = it->second.lock()) exchange->Abort();
}

void HttpCore::AbortAll() {
    std::vector<std::shared_ptr<Exchange>> live;
    for (auto& [id, weak] : active)
        if (auto exchange = weak.lock()) live.push_back(std::move(exchange));
    for (auto& exchange : live)
        exchange->Abort();
}

} // namespace

struct BeastHttpTransport::Impl {
    explicit Impl(const std::string& caFile) : engine(caFile) {}
    HttpEngine engine;
};

BeastHttpTransport::BeastHttpTransport(std::string caFile) : _impl(std::make_unique<Impl>(caFile)) {}

BeastHttpTransport::~BeastHttpTransport() = default;

HttpRequestHandle BeastHttpTransport::Send(HttpRequest request, Completion onDone) {
    return _impl->engine.Send(std::move(request), std::move(onDone));
}

void BeastHttpTransport::Close() {
    _impl->engine.Close();
}

namespace {

// A connection that hands in the given bytes, at most `piece` at a time, then its end.
class ReplayStream {
public:
    ReplayStream(std::string_view bytes, std::size_t piece)
        : _rest(bytes), _piece(piece ? piece : std::numeric_limits<std::size_t>::max()) {}

    template <class Buffers>
    std::size_t read_some(const Buffers& buffers, ErrorCode& ec) {
        ec = {};
        if (_rest.empty()) {
            ec = asio::error::eof;
            return 0;
        }
        const std::size_t n =
            asio::buffer_copy(buffers, asio::buffer(_rest.data(), std::min(_rest.size(), _piece)));
        _rest.remove_prefix(n);
        return n;
    }

    template <class Buffers>
    std::size_t read_some(const Buffers& buffers) {
        ErrorCode ec;
        const std::size_t n = read_some(buffers, ec);
        if (ec) throw boost::system::system_error(ec);
        return n;
    }

private:
    std::string_view _rest;
    std::size_t _piece;
};

} // namespace

HttpResponse BeastHttpTransport::ReadAnswer(std::string_view bytes, HttpMethod method,
                                            std::size_t pieceBytes) {
    ReplayStream stream(bytes, pieceBytes);
    beast::flat_buffer buffer;
    AnswerParser parser;
    PrepareParser(parser, method);
    ErrorCode ec;
    http::read_header(stream, buffer, parser, ec);
    if (!ec) {
        if (auto failure = CheckAnnouncedLength(parser))
            return HttpResponse::Failed(HttpState::Error, failure->message, failure->kind);
        if (!parser.is_done()) http::read(stream, buffer, parser, ec);
    }
    if (auto failure = CheckRead(ec, parser))
        return HttpResponse::Failed(HttpState::Error, failure->message, failure->kind);
    return TakeAnswer(parser);
}

} // namespace Engine::Net
