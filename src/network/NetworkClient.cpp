/*
 * Brings up the REST handler and the socket, then probes the server to decide whether the client
 * is ready. AfterAwake launches Start; when the probe fails, a popup appears whose closing runs
 * Start again. The addresses come from the override if one is set, otherwise from the built-in
 * constants. The override and the kept port are static, shared by all callers and usable without
 * an instance.
 */
#include "network/NetworkClient.h"
#include "engine/localization/Localization.h"
#include "engine/net/Url.h"
#include "engine/platform/Platform.h"
#include "foundation/InfoPopup.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"
#include "network/socket/SocketHandler.h"

#include <optional>

namespace Game::Network {

namespace {
// An empty string means that no override is set.
std::string& Override() {
    static std::string s;
    return s;
}
// The production port, parsed once per server (the connection checker asks for it at every ping).
std::optional<std::uint16_t>& KeptPort() {
    static std::optional<std::uint16_t> port;
    return port;
}
std::string HostOf(const std::string& url) {
    auto start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    auto end = url.find_first_of(":/", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
} // namespace

void NetworkClient::SetServerOverride(const std::string& httpsBase) {
    Override() = httpsBase;
    // The kept port belongs to the previous address; without this reset ProductionPort would go on
    // returning it.
    KeptPort().reset();
}

std::string NetworkClient::ProductionHost() {
    return HostOf(Override().empty() ? DOMAIN : Override());
}

std::uint16_t NetworkClient::ProductionPort() {
    auto& kept = KeptPort();
    if (!kept) {
        auto url = Engine::Net::Url::Parse(Override().empty() ? DOMAIN : Override());
        // An address that does not parse gives 443 as well, and that value is kept until the next
        // override.
        kept = url ? url->Port : 443;
    }
    return *kept;
}

// The override wins over isDevelop.
std::string NetworkClient::TargetDomain() const {
    if (!Override().empty()) return Override();
    return isDevelop ? DEVELOP_DOMAIN : DOMAIN;
}

std::string NetworkClient::TargetDomainSocket() const {
    if (!Override().empty()) {
        const std::string& o = Override();
        if (o.rfind("https://", 0) == 0) return "wss://" + o.substr(8);
        if (o.rfind("http://", 0) == 0) return "ws://" + o.substr(7);
        return o;
    }
    return isDevelop ? DEVELOP_SOCKET_DOMAIN : SOCKET_DOMAIN;
}

void NetworkClient::AfterAwake() {
    Singleton::AfterAwake();
    Engine::StartFlow(*this, Start(Engine::Ref<NetworkClient>(*this)));
}

Engine::Task<> NetworkClient::Start(Engine::Ref<NetworkClient> ref) {
    ref->StartRest();
    // On a retry a socket from the previous attempt may still be there, so it is closed before
    // StartSocket replaces it.
    ref->CloseSocket();
    ref->StartSocket();
    const bool connected = co_await ref->IsConnected(); // the flow is bound to this manager
    // The manager may have been destroyed during the await, so it is fetched again before its
    // members are used.
    NetworkClient* self = ref.Get();
    if (!self) co_return;
    if (connected) {
        self->_isReady = true;
        co_return;
    }
    if (!self->infoPopup) co_return;
    auto& popup = Engine::Instantiate<InfoPopup>(self->infoPopup);
    popup.Setup(Engine::L10n::Localization::GetString("Errors", "NO_CONNECTION"), self->networkIcon,
                Engine::L10n::Localization::GetString("Shared", "TRY_AGAIN"), nullptr);
    // The button closes the popup; the close, by the button or the back key, is the retry.
    popup.AddActionsOnClose([ref] {
        if (NetworkClient* n = ref.Get()) Engine::StartFlow(*n, Start(ref));
    });
}

void NetworkClient::StartRest() {
    Engine::Ref<NetworkClient> ref(*this);
    // The callback holds a reference and not this, because others can share the handler and keep
    // it beyond the manager's life.
    _serviceHandler = Rest::ServiceHandler::Create(TargetDomain(), [ref](const std::string& message) {
        if (NetworkClient* n = ref.Get()) n->ShowInfo(message);
    });
}

void NetworkClient::StartSocket() {
    auto token = Rest::ServiceHandler::AccessToken();
    // Without an access token no socket is created; a token obtained later takes effect through
    // StartSocket or ReloadSocket.
    if (!token || token->empty()) return;
    _socketHandler = Socket::SocketHandler::Create(TargetDomainSocket());
}

void NetworkClient::CloseSocket() {
    if (_socketHandler) _socketHandler->Close();
}

void NetworkClient::ReloadSocket() {
    // Closing must come first: StartSocket overwrites _socketHandler, so the reverse order would
    // close the new socket and leave the old one open.
    CloseSocket();
    StartSocket();
}

void NetworkClient::ShowInfo(const std::string& message) {
    if (!infoPopup) return;
    auto& popup = Engine::Instantiate<InfoPopup>(infoPopup);
    popup.Setup(message, std::nullopt, "", nullptr);
}

Engine::Task<bool> NetworkClient::IsConnected() {
    return Probe(TargetDomain());
}

// The address is taken by value because IsConnected passes a temporary, which would be gone while
// the coroutine is still polling.
Engine::Task<bool> NetworkClient::Probe(std::string url) {
    auto request = Engine::Platform::WebRequest().Head(url, 5);
    // Disposes the request on every way out, including when the coroutine is destroyed while
    // waiting in the loop.
    struct Release {
        std::shared_ptr<Engine::Net::WebRequestHandle> r;
        ~Release() {
            if (r) r->Dispose();
        }
    } release{request};
    while (!request->IsDone())
        co_await Engine::Tasks::Delay(100);
    // A protocol error counts as connected: the server did answer, if only with an error status.
    const auto result = request->Result();
    co_return result == Engine::Net::WebRequestResult::Success ||
        result == Engine::Net::WebRequestResult::ProtocolError;
}

void NetworkClient::OnDestroy() {
    _serviceHandler.reset();
    CloseSocket();
}

} // namespace Game::Network
