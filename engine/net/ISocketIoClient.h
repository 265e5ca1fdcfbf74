#pragma once
#include "engine/net/HttpRequest.h"

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Engine::Net {

// A Socket.IO client that listens: it connects to the root namespace, reconnects after any loss until
// Close(), and hands the server's events to handlers. Every callback runs on the main thread, never inside
// the call that caused it, and none runs after Close().
class ISocketIoClient {
public:
    using HeaderProvider = std::function<HttpHeaders()>;
    using EventHandler = std::function<void(const nlohmann::ordered_json& firstArg)>;
    using ConnectHandler = std::function<void(const std::string& sid)>;
    using DisconnectHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const std::string& text)>;
    using ReconnectingHandler = std::function<void(int attempt)>;

    virtual ~ISocketIoClient() = default;

    // Called on the main thread before every handshake; its headers go on the upgrade request in order.
    virtual void SetHeaderProvider(HeaderProvider provider) = 0;

    // Handlers run in the order they were bound; an exception in one is logged and the next still runs.
    // Event handlers receive the event's first argument (null when it has none).
    virtual void On(const std::string& event, EventHandler handler) = 0;
    virtual void OnConnect(ConnectHandler handler) = 0;
    virtual void OnDisconnect(DisconnectHandler handler) = 0; // only after a connection was up
    virtual void OnError(ErrorHandler handler) = 0;           // an attempt failed, with why
    virtual void OnReconnecting(ReconnectingHandler handler) = 0;

    virtual void Open() = 0;
    // Final: says goodbye to the server when connected; no callback runs from here on.
    virtual void Close() = 0;
    virtual bool IsConnected() const = 0;
    virtual std::string Sid() const = 0; // the namespace sid of the current connection, empty when none
};

} // namespace Engine::Net
