/*
 * Sends HEAD requests over an IHttpTransport and turns the end state of each exchange into a
 * WebRequestResult on a handle. Head hands out the handle, and the transport's completion later
 * classifies the response and calls Complete on it. Dispose lets the holder end the request early
 * through the stored canceller. Whichever of the two comes first settles the handle for good.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <chrono>

namespace Engine::Net {

// The canceller is moved out first because Complete clears _cancel. Completing before cancelling
// fixes the outcome, so a response that the cancel itself brings about finds the handle done and
// is ignored.
void WebRequestHandle::Dispose() {
    auto cancel = std::move(_cancel);
    _cancel = nullptr;
    if (!IsDone()) {
        Complete(WebRequestResult::ConnectionError, 0, "the request was disposed");
        if (cancel) cancel();
    }
}

void WebRequestHandle::Complete(WebRequestResult result, long responseCode, std::string error) {
    if (IsDone() || result == WebRequestResult::InProgress) return;
    _result = result;
    _responseCode = responseCode;
    _error = std::move(error);
    _cancel = nullptr;
}

WebRequest::WebRequest(std::shared_ptr<IHttpTransport> transport) : _transport(std::move(transport)) {}

// For a finished exchange a status of 399 still gives Success, while 400 gives ProtocolError.
WebRequestResult WebRequest::Classify(const HttpResponse& response) {
    switch (response.State) {
    case HttpState::Finished:
        return response.StatusCode >= 400 ? WebRequestResult::ProtocolError : WebRequestResult::Success;
    case HttpState::Error:
        if (response.ErrorKind == HttpErrorKind::BadResponse || response.ErrorKind == HttpErrorKind::TooLarge)
            return WebRequestResult::DataProcessingError;
        return WebRequestResult::ConnectionError;
    case HttpState::Aborted:
    case HttpState::ConnectionTimedOut:
    case HttpState::TimedOut:
        return WebRequestResult::ConnectionError;
    }
    return WebRequestResult::ConnectionError;
}

std::shared_ptr<WebRequestHandle> WebRequest::Head(const std::string& url, int timeoutSeconds) {
    auto handle = std::make_shared<WebRequestHandle>();
    HttpRequest request;
    request.Method = HttpMethod::Head;
    request.Url = url;
    // Zero or a negative value leaves the request's own timeouts alone. With 5, a ConnectTimeout
    // above 5 seconds is cut to 5 and a shorter one stays.
    if (timeoutSeconds > 0) {
        request.TotalTimeout = std::chrono::seconds(timeoutSeconds);
        request.ConnectTimeout = std::min(request.ConnectTimeout, request.TotalTimeout);
    }
    // The completion holds the handle weakly: a caller that let go of it no longer cares.
    std::weak_ptr<WebRequestHandle> weak = handle;
    auto call = _transport->Send(std::move(request), [weak](HttpResponse response) {
        auto h = weak.lock();
        if (!h) return;
        long code = response.State == HttpState::Finished ? response.StatusCode : 0;
        h->Complete(Classify(response), code, response.ErrorText);
    });
    if (call) handle->SetCanceller([call] { call->Abort(); });
    return handle;
}

} // namespace Engine::Net
