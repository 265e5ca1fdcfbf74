#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::Net {

// What one text frame of an Engine.IO 4 / Socket.IO 5 connection carries, as far as this client cares.
enum class SocketIoPacketKind {
    Open,         // Engine.IO "0{...}": Sid, PingIntervalMs, PingTimeoutMs, Upgrades, MaxPayload
    Close,        // Engine.IO "1"
    Ping,         // Engine.IO "2", Data holds any payload to echo
    Pong,         // Engine.IO "3"
    Noop,         // Engine.IO "5" (upgrade) and "6" (noop)
    Connect,      // "40" or "40{"sid":...}": Sid
    Disconnect,   // "41"
    Event,        // "42[name, args...]", with or without an ack id: Name, FirstArg, AckId
    ConnectError, // "44{"message":...}": Data holds the message
    Ignored,      // well formed but not for us: other namespaces, binary packets, acks; Data says which
    Malformed,    // Data says what is wrong
};

struct SocketIoPacket {
    SocketIoPacketKind Kind = SocketIoPacketKind::Malformed;
    std::string Sid;
    std::int64_t PingIntervalMs = 0;
    std::int64_t PingTimeoutMs = 0;
    std::vector<std::string> Upgrades;
    std::optional<std::int64_t> MaxPayload;
    std::string Name;
    nlohmann::ordered_json FirstArg; // null when the event has no argument
    std::optional<std::uint64_t> AckId;
    std::string Data;
};

// The pure half of the Socket.IO client: framing rules, no I/O.
class SocketIoProtocol {
public:
    static SocketIoPacket Decode(std::string_view frame);

    static std::string EncodePong(std::string_view pingData = {}) {
        return std::string(1, '3').append(pingData);
    }
    // CONNECT to the root namespace, without an auth payload.
    static std::string EncodeConnect() { return "40"; }
    static std::string EncodeDisconnect() { return "41"; }

    // "<basePath>/socket.io/?EIO=4&transport=websocket", where basePath is the address's path ("/" or empty
    // for none).
    static std::string HandshakeTarget(std::string_view basePath);

    // Delay before reconnection attempt n (from 1): min(base * 2^(n-1), max), scaled by a factor drawn
    // uniformly from [1 - jitter, 1 + jitter] through unitRandom in [0, 1].
    static std::chrono::milliseconds ReconnectDelay(int attempt, double unitRandom,
                                                    std::chrono::milliseconds base = std::chrono::seconds(1),
                                                    std::chrono::milliseconds max = std::chrono::seconds(5),
                                                    double jitter = 0.5);
};

} // namespace Engine::Net
