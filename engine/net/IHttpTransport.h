#pragma once
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <functional>
#include <memory>

namespace Engine::Net {

// A request in flight.
class IHttpRequestHandle {
public:
    virtual ~IHttpRequestHandle() = default;
    // Ends the request with Aborted unless its completion has already run; the completion still comes later,
    // on the main thread. No effect afterwards.
    virtual void Abort() = 0;
};

using HttpRequestHandle = std::shared_ptr<IHttpRequestHandle>;

class IHttpTransport {
public:
    using Completion = std::function<void(HttpResponse)>;

    virtual ~IHttpTransport() = default;
    // Starts the request. onDone runs exactly once, on the main thread and never inside Send, unless the
    // transport is closed or destroyed first: then it never runs.
    virtual HttpRequestHandle Send(HttpRequest request, Completion onDone) = 0;
    // Ends every request in flight and drops their completions; later requests never complete.
    virtual void Close() = 0;
};

} // namespace Engine::Net
