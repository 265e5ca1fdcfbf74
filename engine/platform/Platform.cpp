/*
 * Keeps one process-wide set of platform services and builds the real ones lazily. An accessor
 * creates its default the first time it finds its slot empty, so a setter called earlier decides
 * what callers get. Passing null to a setter empties the slot and brings the default back on the
 * next access. Accessors return plain references, so callers should fetch a service again rather
 * than keep the reference across a setter call or Reset.
 */
#include "engine/platform/Platform.h"
#include "engine/core/Application.h"
#include "engine/crypto/FileKeyStore.h"
#include "engine/net/BeastHttpTransport.h"
#include "engine/net/BeastSocketIoClient.h"
#include "engine/net/Dns.h"
#include "engine/net/Network.h"
#include "engine/net/Pinger.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Purchases.h"

namespace Engine::Platform {
namespace {
struct Services {
    std::string caFile;
    std::shared_ptr<Net::IHttpTransport> http;
    std::shared_ptr<Net::IWebRequest> web;
    SocketFactory sockets;
    std::shared_ptr<Net::INetwork> network;
    std::shared_ptr<Net::IDns> dns;
    std::shared_ptr<Net::IPinger> pinger;
    std::shared_ptr<Crypto::IKeyStore> keys;
};
Services& S() {
    static Services s;
    return s;
}
} // namespace

Net::IHttpTransport& Http() {
    if (!S().http) S().http = std::make_shared<Net::BeastHttpTransport>(S().caFile);
    return *S().http;
}
Net::IWebRequest& WebRequest() {
    if (!S().web) {
        // The probe shares the REST transport, so it trusts the same authorities.
        auto http = S().http ? S().http : std::shared_ptr<Net::IHttpTransport>(&Http(), [](auto*) {});
        S().web = std::make_shared<Net::WebRequest>(http);
    }
    return *S().web;
}
// Unlike the other accessors this stores nothing: without a factory, each call makes a new client
// with the current caFile.
std::shared_ptr<Net::ISocketIoClient> CreateSocket(const std::string& address) {
    if (S().sockets) return S().sockets(address);
    return std::make_shared<Net::BeastSocketIoClient>(address, S().caFile);
}
Net::INetwork& Network() {
    if (!S().network) S().network = std::make_shared<Net::Network>();
    return *S().network;
}
Net::IDns& Dns() {
    if (!S().dns) S().dns = std::make_shared<Net::Dns>();
    return *S().dns;
}
Net::IPinger& Pinger() {
    if (!S().pinger) S().pinger = std::make_shared<Net::Pinger>();
    return *S().pinger;
}

Crypto::IKeyStore& KeyStore() {
    if (!S().keys)
        S().keys = std::make_shared<Crypto::FileKeyStore>(Application::DataDir(), Application::Identifier());
    return *S().keys;
}

void SetKeyStore(std::shared_ptr<Crypto::IKeyStore> keys) {
    S().keys = std::move(keys);
}
void SetHttp(std::shared_ptr<Net::IHttpTransport> http) {
    S().http = std::move(http);
}
void SetWebRequest(std::shared_ptr<Net::IWebRequest> web) {
    S().web = std::move(web);
}
void SetSocketFactory(SocketFactory factory) {
    S().sockets = std::move(factory);
}
void SetNetwork(std::shared_ptr<Net::INetwork> network) {
    S().network = std::move(network);
}
void SetDns(std::shared_ptr<Net::IDns> dns) {
    S().dns = std::move(dns);
}
void SetPinger(std::shared_ptr<Net::IPinger> pinger) {
    S().pinger = std::move(pinger);
}

// The transport takes caFile only when it is built, so the old one has to be dropped for a new
// authority to take effect.
void UseRealServices(const std::string& caFile) {
    Reset();
    S().caFile = caFile;
}

// The transport is closed explicitly because others, such as the web request service, may still
// share it after the slot is emptied. caFile is carried over, so the services made next trust the
// same authority. The purchase provider lives outside Services and has to be cleared on its own.
void Reset() {
    auto& s = S();
    if (s.http) s.http->Close();
    std::string ca = s.caFile;
    s = Services{};
    s.caFile = ca;
    SetPurchases(nullptr);
}

// The completion carries its own copy of tcs, because the local one is gone once this function
// returns. A failed exchange arrives as an ordinary response, so callers must check its State.
Task<Net::HttpResponse> SendAsync(Net::HttpRequest request) {
    TaskCompletionSource<Net::HttpResponse> tcs;
    Http().Send(std::move(request),
                [tcs](Net::HttpResponse response) mutable { tcs.SetResult(std::move(response)); });
    return tcs.GetTask();
}

} // namespace Engine::Platform
