#pragma once
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/Singleton.h"

#include <memory>
#include <string>

// Only named here: a file that talks to the handler or the socket includes network/rest/ServiceHandler.h or
// network/socket/SocketHandler.h itself.
namespace Game::Network::Rest {
class ServiceHandler;
}
namespace Game::Network::Socket {
class SocketHandler;
}

namespace Game::Network {

// The network root: the server environment, the REST handler, the socket and the readiness probe.
class NetworkClient : public Singleton<NetworkClient> {
public:
    // Editor fields.
    bool isDevelop = false;
    std::string networkIcon; // sprite name
    Engine::Template infoPopup;

    static constexpr const char* DOMAIN = "https://127.0.0.1:8443";
    static constexpr const char* SOCKET_DOMAIN = "wss://127.0.0.1:8443";
    static constexpr const char* DEVELOP_DOMAIN = "https://127.0.0.1:8443";
    static constexpr const char* DEVELOP_SOCKET_DOMAIN = "wss://127.0.0.1:8443";
    // A run can point the selected environment elsewhere (https://HOST:PORT; the socket goes to
    // wss://HOST:PORT).
    static void SetServerOverride(const std::string& httpsBase);
    // The production host's name, for the connectivity watch's ping.
    static std::string ProductionHost();
    // The port of the production address (443 when it names none).
    static std::uint16_t ProductionPort();

    std::string TargetDomain() const;
    std::string TargetDomainSocket() const;

    const std::shared_ptr<Rest::ServiceHandler>& ServiceHandler() const { return _serviceHandler; }
    const std::shared_ptr<Socket::SocketHandler>& SocketHandler() const { return _socketHandler; }
    bool IsReady() const { return _isReady; }

    void StartRest();
    void StartSocket();
    void ReloadSocket();
    void ShowInfo(const std::string& message);
    Engine::Task<bool> IsConnected();

    void OnDestroy() override;

protected:
    void AfterAwake() override;

private:
    static Engine::Task<> Start(Engine::Ref<NetworkClient> ref);
    static Engine::Task<bool> Probe(std::string url);
    void CloseSocket();

    std::shared_ptr<Rest::ServiceHandler> _serviceHandler;
    std::shared_ptr<Socket::SocketHandler> _socketHandler;
    bool _isReady = false;
};

} // namespace Game::Network
