/*
 * Stands in for the network in tests: requests are recorded, and answers come from scripts or from
 * calls the test makes. HTTP, HEAD, DNS and ping answers go through After or MainThread::Post, so
 * the main thread queue must run before a callback or handle completes. The socket is different:
 * its driver methods call the handlers directly. Callbacks that may outlive a fake hold shared or
 * weak pointers instead of `this`.
 */
#include "engine/testing/Fakes.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/UnhandledErrors.h"

namespace Engine::Testing {

namespace {
// Gives the path that scripts are matched against. For "/v1/ping?x=1" there is no scheme, start is
// 0 and q is 8, which gives "/v1/ping". A URL with a scheme but no slash after the host gives "/".
std::string PathOf(const std::string& url) {
    auto scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : url.find('/', scheme + 3);
    if (start == std::string::npos) return "/";
    auto q = url.find('?', start);
    return url.substr(start, q == std::string::npos ? std::string::npos : q - start);
}

// Runs fn after delay seconds of unscaled time (at the next queue turn for 0).
void After(double delay, std::function<void()> fn) {
    if (delay <= 0) {
        MainThread::Post(std::move(fn));
        return;
    }
    // The lambda captures nothing and takes its data as parameters, because parameters are copied
    // into the coroutine frame while captures would die with the lambda when After returns.
    auto wait = [](double d, std::function<void()> f) -> Task<> {
        // Rounds to whole milliseconds: 0.25 s gives 250.5, cut to 250.
        co_await Tasks::Delay(static_cast<int64_t>(d * 1000 + 0.5));
        f();
    };
    StartFlow(wait(delay, std::move(fn)));
}
} // namespace

// The name must match exactly, including case, and the first match wins.
std::optional<std::string> RecordedRequest::Header(const std::string& name) const {
    for (auto& [k, v] : headers)
        if (k == name) return v;
    return std::nullopt;
}

// Starts from a new response, so nothing of an earlier Reply or End stays. Clearing hold means
// that the last of Reply, End and Hold decides. Without a reason, 204 gets "OK" and 404 gets
// "Error".
FakeHttp::Script& FakeHttp::Script::Reply(int status, std::string body, std::string reason, double d) {
    response = Net::HttpResponse{};
    response.State = Net::HttpState::Finished;
    response.StatusCode = status;
    response.ReasonPhrase = reason.empty() ? (status < 400 ? "OK" : "Error") : reason;
    response.BodyText = std::move(body);
    delay = d;
    hold = false;
    return *this;
}
FakeHttp::Script& FakeHttp::Script::End(Net::HttpState state, std::string error, double d) {
    response = Net::HttpResponse::Failed(state, error);
    delay = d;
    hold = false;
    return *this;
}
FakeHttp::Script& FakeHttp::Script::Hold() {
    hold = true;
    return *this;
}
// Send counts this down; 0 makes the script pass requests on, and a negative number means no
// limit.
FakeHttp::Script& FakeHttp::Script::Times(int n) {
    remaining = n;
    return *this;
}

FakeHttp::Script& FakeHttp::When(Net::HttpMethod method, std::string path,
                                 std::function<bool(const std::string&)> bodyTest) {
    auto s = std::make_shared<Script>();
    s->method = method;
    s->path = std::move(path);
    s->bodyTest = std::move(bodyTest);
    // The default answer applies when the caller chains nothing.
    s->Reply(200, R"({"message":"OK","data":true})");
    // later scripts take precedence over earlier ones for the same request
    _scripts.push_front(s);
    // The chained calls edit the object that Send reads, so the reference holds as long as the
    // script is in _scripts.
    return *s;
}

std::vector<RecordedRequest> FakeHttp::RequestsTo(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : _requests)
        if (r.path == path) out.push_back(r);
    return out;
}

Net::HttpRequestHandle FakeHttp::Send(Net::HttpRequest request, Completion onDone) {
    RecordedRequest rec{request.Method,  request.Url,  PathOf(request.Url),
                        request.Headers, request.Body, Time::UnscaledTime()};
    // Recorded before any matching, so unscripted requests appear in the list too.
    _requests.push_back(rec);
    // Shared so that a copy in a queued task or in _held refers to the same callback, which is
    // emptied on first use.
    auto done = std::make_shared<Completion>(std::move(onDone));
    auto closed = _closed;
    auto deliver = [done, closed](Net::HttpResponse r) {
        if (*closed || !*done) return;
        // Moved out and cleared before the call, so the callback runs at most once even if it
        // leads back here.
        auto fn = std::move(*done);
        *done = nullptr;
        fn(std::move(r));
    };
    for (auto it = _scripts.begin(); it != _scripts.end(); ++it) {
        auto& s = **it;
        if (s.method != request.Method || s.path != rec.path) continue;
        // A request without a body is tested as an empty string.
        if (s.bodyTest && !s.bodyTest(request.Body.value_or(""))) continue;
        // A used-up script lets older ones answer. With an unlimited script A and then B with
        // Times(1), the first request gets B and the second gets A.
        if (s.remaining == 0) continue;
        if (s.remaining > 0) --s.remaining;
        if (s.hold) {
            _held.push_back({rec.path, done});
        } else {
            // The response is copied now, so editing or clearing the script later does not change
            // this answer.
            After(s.delay, [deliver, r = s.response] { deliver(r); });
        }
        return nullptr;
    }
    // Fails the request instead of leaving it open, so a forgotten script shows up both in the
    // count and in the error text.
    ++_unscripted;
    After(0, [deliver, url = request.Url] {
        deliver(Net::HttpResponse::Failed(Net::HttpState::Error, "no scripted answer for " + url));
    });
    return nullptr;
}

void FakeHttp::ReleaseHeld(int status, std::string body, const std::string& path) {
    std::vector<Held> keep, release;
    for (auto& h : _held)
        (path.empty() || h.path == path ? release : keep).push_back(h);
    // Released requests leave the list at once, so HeldCount drops before their callbacks have
    // run.
    _held = keep;
    for (auto& h : release) {
        Net::HttpResponse r;
        r.State = Net::HttpState::Finished;
        r.StatusCode = status;
        r.ReasonPhrase = status < 400 ? "OK" : "Error";
        r.BodyText = body;
        auto closed = _closed;
        MainThread::Post([done = h.done, closed, r] {
            // Checked when the task runs, because Close can come between the release and the
            // delivery.
            if (*closed || !*done) return;
            auto fn = std::move(*done);
            *done = nullptr;
            fn(r);
        });
    }
}

void FakeHttp::Close() {
    *_closed = true;
    // Held callbacks are dropped without being called; queued ones see the shared flag and do
    // nothing. The recorded requests stay readable.
    _held.clear();
}

void FakeWebRequest::SetResult(Net::WebRequestResult result, long code, double delaySeconds) {
    _result = result;
    _code = code;
    _delay = delaySeconds;
}

// Result and code are captured now, so a later SetResult affects later requests alone. The weak
// pointer lets a caller abandon the request by dropping the handle. The timeout is ignored.
std::shared_ptr<Net::WebRequestHandle> FakeWebRequest::Head(const std::string& url, int) {
    urls.push_back(url);
    auto h = std::make_shared<Net::WebRequestHandle>();
    std::weak_ptr<Net::WebRequestHandle> weak = h;
    After(_delay, [weak, r = _result, c = _code] {
        // A connection error has no HTTP status, so the set code is replaced by 0.
        if (auto s = weak.lock()) s->Complete(r, r == Net::WebRequestResult::ConnectionError ? 0 : c);
    });
    return h;
}

// Opening does not connect; the test calls Connect for that. Headers are asked for anew on each
// open.
void FakeSocket::Open() {
    ++opens;
    handshakes.push_back(_headers ? _headers() : Net::HttpHeaders{});
}
// Does not run the disconnect handlers, and the driver methods do nothing afterwards.
void FakeSocket::Close() {
    closed = true;
    _connected = false;
}
void FakeSocket::Connect(const std::string& sid) {
    if (closed) return;
    // State is set before the handlers run, so that they see IsConnected() true and the new Sid().
    _connected = true;
    _sid = sid;
    for (auto h : _connect)
        UnhandledErrors::Guard("socket connect handler", [&] { h(sid); });
}
void FakeSocket::Emit(const std::string& name, const nlohmann::ordered_json& payload) {
    if (closed) return;
    auto it = _events.find(name);
    if (it == _events.end()) return;
    // Works on a copy, because a handler may bind another one to the same event and make the
    // vector reallocate.
    auto handlers = it->second;
    for (auto& h : handlers) {
        // An earlier handler may have closed the socket, and then the rest are not called.
        if (closed) return;
        UnhandledErrors::Guard("socket event handler", [&] { h(payload); });
    }
}
void FakeSocket::Disconnect() {
    // Without a connection there is nothing to lose, so a second call does not run the handlers
    // again.
    if (closed || !_connected) return;
    _connected = false;
    for (auto h : _disconnect)
        UnhandledErrors::Guard("socket disconnect handler", h);
}
// Reports an error without changing the connection state; a test that wants both also calls
// Disconnect.
void FakeSocket::Error(const std::string& text) {
    if (closed) return;
    for (auto h : _error)
        UnhandledErrors::Guard("socket error handler", [&] { h(text); });
}
void FakeSocket::Reconnecting(int attempt) {
    if (closed) return;
    for (auto h : _reconnecting)
        UnhandledErrors::Guard("socket reconnecting handler", [&] { h(attempt); });
}
std::vector<std::string> FakeSocket::BoundEvents() const {
    std::vector<std::string> out;
    for (auto& [k, _] : _events)
        out.push_back(k);
    return out;
}

void FakeDns::ResolveAsync(const std::string& host, Completion onDone) {
    auto it = answers.find(host);
    // A host without an entry resolves to an empty list. The list is copied, so changing `answers`
    // afterwards does not affect this lookup.
    std::vector<std::string> a = it == answers.end() ? std::vector<std::string>{} : it->second;
    MainThread::Post([onDone, a] { onDone(a); });
}

std::shared_ptr<Net::PingHandle> FakePinger::Ping(const std::string& address, std::uint16_t) {
    pinged.push_back(address);
    auto h = std::make_shared<Net::PingHandle>();
    // With neverAnswer set nothing is queued, so the handle stays pending for tests of the
    // caller's own timeout.
    if (!neverAnswer) {
        std::weak_ptr<Net::PingHandle> weak = h;
        MainThread::Post([weak, t = timeMs] {
            if (auto s = weak.lock()) s->Complete(t);
        });
    }
    return h;
}

} // namespace Engine::Testing
