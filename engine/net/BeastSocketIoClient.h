#pragma once
#include "engine/net/ISocketIoClient.h"
#include "engine/net/SocketIoProtocol.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Net {

// Socket.IO 5 over Engine.IO 4, WebSocket transport only, for version-3 servers. The address is
// "wss://host[:port]" ("ws://" only to loopback; "https://" and "http://" are read as the same); the client
// upgrades at "<address>/socket.io/?EIO=4&transport=websocket". TLS checks the certificate chain (the system
// store plus an optional CA file) and the host name.
//
// The I/O runs in the main thread's own wait (MainThread with the network's waiter); callbacks run in the
// main thread's queue. Destroying the client closes it.
class BeastSocketIoClient final : public ISocketIoClient {
public:
    struct Options {
        // One connection attempt, up to the server's CONNECT answer.
        std::chrono::milliseconds AttemptTimeout = std::chrono::seconds(20);
        // Attempt n comes after min(base * 2^(n-1), max) +/- jitter.
        std::chrono::milliseconds ReconnectBase = std::chrono::seconds(1);
        std::chrono::milliseconds ReconnectMax = std::chrono::seconds(5);
        double ReconnectJitter = 0.5;
        // A larger message from the server closes the connection.
        std::size_t MaxMessageBytes = 1024 * 1024;
        // Seed of the jitter; random when unset.
        std::optional<std::uint32_t> RandomSeed;
    };

    BeastSocketIoClient(std::string address, std::string caFile);
    BeastSocketIoClient(std::string address, std::string caFile, Options options);
    ~BeastSocketIoClient() override;
    BeastSocketIoClient(const BeastSocketIoClient&) = delete;
    BeastSocketIoClient& operator=(const BeastSocketIoClient&) = delete;

    void SetHeaderProvider(HeaderProvider provider) override;
    void On(const std::string& event, EventHandler handler) override;
    void OnConnect(ConnectHandler handler) override;
    void OnDisconnect(DisconnectHandler handler) override;
    void OnError(ErrorHandler handler) override;
    void OnReconnecting(ReconnectingHandler handler) override;
    void Open() override;
    void Close() override;
    bool IsConnected() const override;
    std::string Sid() const override;

    // Reads what a server sends once the upgrade is accepted (or, for bytes that start with "HTTP/", the
    // upgrade's answer too) as a connection reads it (the same frame reader and message limit), each text
    // message through the packet decoder, with no socket: for the fuzz targets. The bytes arrive
    // `pieceBytes` at a time (0: all at once), then the connection ends; the limit is Options' unless given.
    struct Replay {
        std::vector<SocketIoPacket> Packets;
        std::string End; // why reading stopped
    };
    static Replay ReadFrames(std::string_view bytes, std::size_t pieceBytes = 0,
                             std::optional<std::size_t> maxMessageBytes = std::nullopt);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Net
