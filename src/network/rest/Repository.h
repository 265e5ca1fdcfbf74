#pragma once
#include "engine/core/Task.h"
#include "foundation/Log.h"
#include "network/rest/HttpMethod.h"
#include "network/rest/Models.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Game::Network::Rest {

class ServiceHandler;

// The base of every REST repository: it holds the handler weakly, sends through it, and writes each call's
// network-info line. A call made after the handler is gone sends nothing and answers an empty result
// (Success false, no error code, status 0), as a refused request does.
//
// Send and SendArray are defined at the end of ServiceHandler.h: a repository's .cpp includes that.
class Repository {
public:
    virtual ~Repository() = default;

protected:
    Repository(std::weak_ptr<ServiceHandler> handler, std::string logName)
        : _handler(std::move(handler)), _logName(std::move(logName)) {}

    // bypassAuth: sent without the sign-in gate and token; overrideAuthHeader: this Authorization value
    // instead of the access token (not for array calls).
    struct SendOptions {
        bool bypassAuth = false;
        std::optional<std::string> overrideAuthHeader;
        // The default argument below (a plain {} there trips clang before the class is complete).
        static SendOptions Default() { return {}; }
        static SendOptions WithoutAuth() { return {true, std::nullopt}; }
        static SendOptions WithAuthHeader(std::optional<std::string> header) {
            return {false, std::move(header)};
        }
    };

    template <class T>
    Engine::Task<Models::RequestResult<T>> Send(std::string path, HttpMethod method,
                                                std::optional<std::string> body = std::nullopt,
                                                SendOptions options = SendOptions::Default()) const;
    template <class T>
    Engine::Task<Models::RequestArrayResult<T>> SendArray(std::string path, HttpMethod method,
                                                          std::optional<std::string> body = std::nullopt,
                                                          SendOptions options = SendOptions::Default()) const;

    // The network-info line "<log name>:: <operation>:: <parts>", built only while network info is on.
    template <class... Parts>
    void Log(std::string_view operation, const Parts&... parts) const {
        Logger::Log::NetworkInfo(_logName, ":: ", operation, ":: ", parts...);
    }

    // An id or name placed in a path, percent-encoded as one segment ("a/b" gives "a%2Fb").
    static std::string Segment(std::string_view text);

    std::shared_ptr<ServiceHandler> Handler() const { return _handler.lock(); }
    const std::string& LogName() const { return _logName; }

private:
    std::weak_ptr<ServiceHandler> _handler;
    std::string _logName;
};

} // namespace Game::Network::Rest
