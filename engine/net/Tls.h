#pragma once
#include <string>

// OpenSSL's handle types, so that this header stays free of OpenSSL and Asio.
struct ssl_ctx_st;
struct ssl_st;

// TLS client set-up shared by the HTTP and WebSocket transports. Verification cannot be turned off.
namespace Engine::Net::Tls {

// TLS 1.2 or later, peer verification on, trusting the system store and, when caFile is not empty, the PEM
// certificates in it. Returns an error text (empty on success); the context stays usable with what loaded.
// The certificates are loaded once per caFile for the whole process and shared by the contexts, and so are
// the sessions the servers send (see ConfigureConnection).
std::string ConfigureClientContext(ssl_ctx_st* context, const std::string& caFile);

// Sets SNI (host names only: an IP literal is not a valid server name) and the name or address that the
// certificate must match, and offers the newest session made with this host under the same trusted
// certificates, for an abbreviated handshake (a server that did not issue it makes a full one). Returns an
// error text, empty on success.
std::string ConfigureConnection(ssl_st* ssl, const std::string& host);

// What went wrong in a failed handshake: the certificate check's verdict when that is what failed,
// otherwise fallback.
std::string DescribeHandshakeFailure(const ssl_st* ssl, const std::string& fallback);

// Writes to a closed peer must fail with EPIPE rather than end the process. Idempotent.
void IgnoreSigpipe();

} // namespace Engine::Net::Tls
