#pragma once
#include "engine/core/Task.h"
#include "engine/crypto/IKeyStore.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/IDns.h"
#include "engine/net/IHttpTransport.h"
#include "engine/net/INetwork.h"
#include "engine/net/IPinger.h"
#include "engine/net/ISocketIoClient.h"
#include "engine/net/IWebRequest.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine::Platform {

// The platform services the system calls. The app installs the real ones; tests install fakes.
using SocketFactory = std::function<std::shared_ptr<Net::ISocketIoClient>(const std::string& address)>;

Net::IHttpTransport& Http();
Net::IWebRequest& WebRequest();
std::shared_ptr<Net::ISocketIoClient> CreateSocket(const std::string& address);
Net::INetwork& Network();
Net::IDns& Dns();
Net::IPinger& Pinger();
// The application's key for enciphering saved secrets (the key file of the data folder by default).
Crypto::IKeyStore& KeyStore();

void SetHttp(std::shared_ptr<Net::IHttpTransport> http);
void SetWebRequest(std::shared_ptr<Net::IWebRequest> web);
void SetSocketFactory(SocketFactory factory);
void SetNetwork(std::shared_ptr<Net::INetwork> network);
void SetDns(std::shared_ptr<Net::IDns> dns);
void SetPinger(std::shared_ptr<Net::IPinger> pinger);
void SetKeyStore(std::shared_ptr<Crypto::IKeyStore> keys);

// The real transports; caFile is an extra certificate authority to trust (empty: the system store only).
void UseRealServices(const std::string& caFile);
// Drops every installed service (the real ones are made again on first use).
void Reset();

// Sends a request and completes on the main thread with whatever end state the transport reports.
Task<Net::HttpResponse> SendAsync(Net::HttpRequest request);

} // namespace Engine::Platform
