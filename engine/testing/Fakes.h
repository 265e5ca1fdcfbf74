/*
 * Test doubles for the engine's network interfaces, which a test sets up, hands to the code under
 * test and then inspects. Some answer from values set beforehand, while FakeSocket is driven step
 * by step and FakeHttp can do both through scripts and held requests. Public fields and recorded
 * lists are the test's view of what was asked. There is no locking, so test and code under test
 * should share one thread.
 */
#pragma once
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/IDns.h"
#include "engine/net/IHttpTransport.h"
#include "engine/net/INetwork.h"
#include "engine/net/IPinger.h"
#include "engine/net/ISocketIoClient.h"
#include "engine/net/IWebRequest.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Testing {

// ---- HTTP ----
struct RecordedRequest {
    // Send fills this struct by position, so a change in the order of the fields must be made
    // there too.
    Net::HttpMethod method;
    std::string url;
    std::string path; // without scheme, host and query
    Net::HttpHeaders headers;
    // None when the request had no body, which is distinct from an empty one.
    std::optional<std::string> body;
    double time; // unscaled seconds since the loop started
    std::optional<std::string> Header(const std::string& name) const;
};

// Answers each request from the newest script that matches its method, path and body test and is
// not used up. Requests without such a script end with an error and are counted.
class FakeHttp final : public Net::IHttpTransport {
public:
    // One scripted answer. Its methods return the script itself so that they can be chained after
    // When.
    class Script {
    public:
        // Answers with status and body after delay seconds of unscaled time (0: the next queue turn).
        Script& Reply(int status, std::string body, std::string reason = "", double delay = 0);
        // Ends without an answer.
        Script& End(Net::HttpState state, std::string error = "scripted failure", double delay = 0);
        // Keeps the request open until ReleaseHeld.
        Script& Hold();
        // The script answers this many times (default: every matching request).
        Script& Times(int n);

    private:
        // Lets When and Send reach the fields, which tests set through the chained methods.
        friend class FakeHttp;
        Net::HttpMethod method;
        std::string path;
        // Empty means that any body matches.
        std::function<bool(const std::string&)> bodyTest;
        Net::HttpResponse response;
        double delay = 0;
        // While set, `response` is unused and ReleaseHeld supplies the answer.
        bool hold = false;
        // Answers left: -1 is unlimited and 0 is used up. Times(2) goes 2, 1, 0, and then the
        // script is skipped.
        int remaining = -1;
    };

    // `path` is compared whole, without host or query, so "/a" does not match "/a/b".
    Script& When(Net::HttpMethod method, std::string path,
                 std::function<bool(const std::string&)> bodyTest = {});
    // Refers to the live list, so references to its elements may break on the next Send;
    // RequestsTo gives copies instead.
    const std::vector<RecordedRequest>& Requests() const { return _requests; }
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
    int UnscriptedCount() const { return _unscripted; }
    // Completes held requests with the given answer (all of them, or those to path).
    void ReleaseHeld(int status, std::string body, const std::string& path = "");
    size_t HeldCount() const { return _held.size(); }
    // Destroys the scripts, so references returned by When must not be used afterwards. Answers
    // already queued have their own copy and still arrive.
    void ClearScripts() { _scripts.clear(); }

    Net::HttpRequestHandle Send(Net::HttpRequest request, Completion onDone) override;
    void Close() override;

private:
    // Newest first, which is the order in which Send searches.
    std::deque<std::shared_ptr<Script>> _scripts;
    std::vector<RecordedRequest> _requests;
    struct Held {
        std::string path;
        // The same callback object that Send's delivery uses, so it still runs at most once.
        std::shared_ptr<Completion> done;
    };
    std::vector<Held> _held;
    int _unscripted = 0;
    // Shared with queued answers, which may run after this object is gone and must still be able
    // to read the flag.
    std::shared_ptr<bool> _closed = std::make_shared<bool>(false);
};

// ---- web request ----
class FakeWebRequest final : public Net::IWebRequest {
public:
    // The next HEAD requests end with this result after the given number of frames' worth of unscaled time.
    void SetResult(Net::WebRequestResult result, long code = 200, double delaySeconds = 0);
    // Every URL asked for, in call order, with repeats.
    std::vector<std::string> urls;
    std::shared_ptr<Net::WebRequestHandle> Head(const std::string& url, int timeoutSeconds) override;

private:
    Net::WebRequestResult _result = Net::WebRequestResult::Success;
    long _code = 200;
    double _delay = 0;
};

// ---- socket ----
class FakeSocket final : public Net::ISocketIoClient {
public:
    explicit FakeSocket(std::string address) : address(std::move(address)) {}
    std::string address;
    int opens = 0;
    // Set by Close and not cleared by Open, so a closed fake stays closed; a test of a new
    // connection needs a new object.
    bool closed = false;
    std::vector<Net::HttpHeaders> handshakes; // headers of each open

    // Drive it as the server would.
    void Connect(const std::string& sid = "sid-1");
    void Emit(const std::string& name, const nlohmann::ordered_json& payload);
    void Disconnect();
    void Error(const std::string& text);
    void Reconnecting(int attempt);

    // Stored and not called here; Open calls it each time, so changed headers appear in the next
    // handshake.
    void SetHeaderProvider(HeaderProvider provider) override { _headers = std::move(provider); }
    // Handlers for one event add up and run in the order they were bound.
    void On(const std::string& event, EventHandler handler) override {
        _events[event].push_back(std::move(handler));
    }
    void OnConnect(ConnectHandler h) override { _connect.push_back(std::move(h)); }
    void OnDisconnect(DisconnectHandler h) override { _disconnect.push_back(std::move(h)); }
    void OnError(ErrorHandler h) override { _error.push_back(std::move(h)); }
    void OnReconnecting(ReconnectingHandler h) override { _reconnecting.push_back(std::move(h)); }
    void Open() override;
    void Close() override;
    bool IsConnected() const override { return _connected && !closed; }
    // Empty while disconnected, although _sid keeps the last value until the next Connect.
    std::string Sid() const override { return _connected ? _sid : std::string(); }
    std::vector<std::string> BoundEvents() const;

private:
    HeaderProvider _headers;
    // Sorted by name, so BoundEvents lists events alphabetically and not in binding order.
    std::map<std::string, std::vector<EventHandler>> _events;
    std::vector<std::string> _eventOrder;
    std::vector<ConnectHandler> _connect;
    std::vector<DisconnectHandler> _disconnect;
    std::vector<ErrorHandler> _error;
    std::vector<ReconnectingHandler> _reconnecting;
    bool _connected = false;
    std::string _sid;
};

// ---- reachability, DNS, ping ----
class FakeNetwork final : public Net::INetwork {
public:
    // Tests assign this directly; the next Reachability() call returns it, and no change is
    // announced.
    Net::NetworkReachability value = Net::NetworkReachability::ViaLocalArea;
    Net::NetworkReachability Reachability() const override { return value; }
};

class FakeDns final : public Net::IDns {
public:
    // Host to addresses. A host that is not listed resolves to an empty list, which is how a
    // failed lookup is played.
    std::map<std::string, std::vector<std::string>> answers;
    void ResolveAsync(const std::string& host, Completion onDone) override;
};

// Answers each ping with timeMs as it was at the time of the call. The port is ignored and the
// address is recorded in `pinged`.
class FakePinger final : public Net::IPinger {
public:
    int timeMs = 20;          // -1: fails
    bool neverAnswer = false; // stays not done
    std::vector<std::string> pinged;
    std::shared_ptr<Net::PingHandle> Ping(const std::string& address, std::uint16_t tcpPort) override;
};

} // namespace Engine::Testing
