#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Engine::Net {

enum class WebRequestResult {
    InProgress,
    Success,            // an answer with a status below 400
    ProtocolError,      // an answer with a status of 400 or more
    ConnectionError,    // no answer: refused, TLS failure, time-out, disposed
    DataProcessingError // something came back that is not a usable HTTP answer
};

// A web request in flight, polled from the main thread.
class WebRequestHandle {
public:
    bool IsDone() const { return _result != WebRequestResult::InProgress; }
    WebRequestResult Result() const { return _result; }
    long ResponseCode() const { return _responseCode; } // 0 until an answer came
    const std::string& Error() const { return _error; }

    // Ends the request if it is still running (it then reads ConnectionError) and frees what it holds.
    void Dispose();

    // For implementations and fakes: the request ended. Only the first call counts.
    void Complete(WebRequestResult result, long responseCode, std::string error = {});
    // For implementations: what Dispose does to a running request.
    void SetCanceller(std::function<void()> cancel) { _cancel = std::move(cancel); }

private:
    WebRequestResult _result = WebRequestResult::InProgress;
    long _responseCode = 0;
    std::string _error;
    std::function<void()> _cancel;
};

class IWebRequest {
public:
    virtual ~IWebRequest() = default;
    // A HEAD request that must end within timeoutSeconds (30 s when 0 or less).
    virtual std::shared_ptr<WebRequestHandle> Head(const std::string& url, int timeoutSeconds) = 0;
};

} // namespace Engine::Net
