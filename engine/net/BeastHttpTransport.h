#pragma once
#include "engine/net/IHttpTransport.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::Net {

// HTTP/1.1 client: TLS 1.2 or later with the certificate chain and host name verified (the system store
// plus an optional extra CA file), SNI set; plain http only to loopback. Redirects are not followed,
// chunked answers are decoded, answers over 8 MiB end in Error.
//
// Connections are kept alive: after a complete answer that does not close it, a connection waits (at most a
// few per origin, for at most 2 s) for the next request to the same scheme, host and port, which then needs
// no new TCP connection nor TLS handshake. A request that meets the server closing such a connection goes
// out once more on a new one when the server cannot have acted on it: it did not go out whole, or it is GET
// or HEAD and no byte of the answer came. Otherwise the failure is reported as on a new connection.
//
// The I/O runs in the main thread's own wait (MainThread with the network's waiter); completions run in
// the main thread's queue.
class BeastHttpTransport final : public IHttpTransport {
public:
    static constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;
    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

    // caFile: a PEM file of certificates to trust on top of the system store (empty for none). A file that
    // cannot be loaded is reported on the console; the system store is still trusted.
    explicit BeastHttpTransport(std::string caFile = {});
    ~BeastHttpTransport() override;
    BeastHttpTransport(const BeastHttpTransport&) = delete;
    BeastHttpTransport& operator=(const BeastHttpTransport&) = delete;

    HttpRequestHandle Send(HttpRequest request, Completion onDone) override;
    void Close() override;

    // Reads an answer from the bytes a server sent, as a request's connection reads them (the same limits,
    // errors and texts), with no socket: for the fuzz targets. The bytes arrive `pieceBytes` at a time (0:
    // all at once), then the connection ends.
    static HttpResponse ReadAnswer(std::string_view bytes, HttpMethod method = HttpMethod::Get,
                                   std::size_t pieceBytes = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Net
