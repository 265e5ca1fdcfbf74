#pragma once
#include "engine/net/HttpResponse.h"
#include "engine/net/IHttpTransport.h"
#include "engine/net/IWebRequest.h"

#include <memory>

namespace Engine::Net {

// Web requests over an HTTP transport; the handle is updated on the main thread.
class WebRequest final : public IWebRequest {
public:
    explicit WebRequest(std::shared_ptr<IHttpTransport> transport);

    std::shared_ptr<WebRequestHandle> Head(const std::string& url, int timeoutSeconds) override;

    // How a finished HTTP exchange reads as a web request result.
    static WebRequestResult Classify(const HttpResponse& response);

private:
    std::shared_ptr<IHttpTransport> _transport;
};

} // namespace Engine::Net
