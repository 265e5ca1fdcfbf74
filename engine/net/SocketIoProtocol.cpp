/*
 * Turns one received text frame into a SocketIoPacket and works out the wait before a
 * reconnection. Decode reads the first character as the Engine.IO type; an open frame goes on to
 * DecodeOpen, a message frame to DecodeSocketIo, which reads the next character as the Socket.IO
 * type. Input that breaks the framing comes back as a Malformed packet with the reason in Data.
 * Nothing is kept between calls, so the order of frames is not checked here.
 */
#include "engine/net/SocketIoProtocol.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <cmath>

namespace Engine::Net {
namespace {

using Json = nlohmann::ordered_json;

SocketIoPacket Make(SocketIoPacketKind kind, std::string data = {}) {
    SocketIoPacket p;
    p.Kind = kind;
    p.Data = std::move(data);
    return p;
}

SocketIoPacket Malformed(std::string why) {
    return Make(SocketIoPacketKind::Malformed, std::move(why));
}

// The shared reader: the depths and sizes it refuses are refused here too (discarded).
Json ParseText(std::string_view text) {
    // A refused text becomes a discarded value, which is not the same as a parsed null, so callers
    // test is_discarded before they use the result.
    auto value = Engine::Json::TryParse(text);
    return value ? std::move(*value) : Json(Json::value_t::discarded);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest duration the open packet may give (about 24.8 days): sums of two stay far inside 64 bits.
constexpr std::int64_t MaxDurationMs = 2147483647;

// A positive whole number of milliseconds up to MaxDurationMs, as the open packet carries them.
std::optional<std::int64_t> Duration(const Json& obj, const char* key) {
    auto it = obj.find(key);
    // A number written as 25000.0 is a float to the parser and is refused like a missing key.
    if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(MaxDurationMs))
        return std::nullopt;
    auto value = it->get<std::int64_t>();
    if (value <= 0 || value > MaxDurationMs) return std::nullopt;
    return value;
}

SocketIoPacket DecodeOpen(std::string_view payload) {
    Json obj = ParseText(payload);
    if (obj.is_discarded() || !obj.is_object()) return Malformed("open packet is not a JSON object");
    // Filled field by field; a later failure returns a fresh Malformed packet, so a half-filled
    // Open never gets out.
    SocketIoPacket p = Make(SocketIoPacketKind::Open);
    auto sid = obj.find("sid");
    if (sid == obj.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty())
        return Malformed("open packet has no sid");
    p.Sid = sid->get<std::string>();
    auto interval = Duration(obj, "pingInterval");
    auto timeout = Duration(obj, "pingTimeout");
    if (!interval || !timeout)
        return Malformed("open packet has no valid pingInterval and pingTimeout (whole milliseconds, 1 to " +
                         std::to_string(MaxDurationMs) + ")");
    p.PingIntervalMs = *interval;
    p.PingTimeoutMs = *timeout;
    if (auto up = obj.find("upgrades"); up != obj.end()) {
        if (!up->is_array()) return Malformed("open packet upgrades is not an array");
        for (const auto& u : *up) {
            if (!u.is_string()) return Malformed("open packet upgrades holds a non-string");
            p.Upgrades.push_back(u.get<std::string>());
        }
    }
    if (auto mp = obj.find("maxPayload"); mp != obj.end()) {
        if (!mp->is_number_integer()) return Malformed("open packet maxPayload is not an integer");
        p.MaxPayload = mp->get<std::int64_t>();
    }
    return p;
}

SocketIoPacket DecodeSocketIo(std::string_view body) {
    if (body.empty()) return Malformed("empty Socket.IO packet");
    const char type = body.front();
    if (type < '0' || type > '6')
        return Malformed(std::string("unknown Socket.IO packet type '") + type + "'");
    std::string_view rest = body.substr(1);

    const bool binary = type == '5' || type == '6';
    // In "51-[...]" the digits up to the dash are the attachment count. Only its form is checked
    // and the number is dropped, since no attachments are collected here.
    if (binary) {
        std::size_t i = 0;
        while (i < rest.size() && IsDigit(rest[i]))
            ++i;
        if (i == 0 || i >= rest.size() || rest[i] != '-')
            return Malformed("binary packet without attachment count");
        rest = rest.substr(i + 1);
    }

    std::string nsp = "/";
    // "/admin,[1]" gives the namespace "/admin" and leaves "[1]". Without a comma the whole
    // remainder is the namespace and the payload is empty. A spelled-out "/," is the root and is
    // read on as usual.
    if (!rest.empty() && rest.front() == '/') {
        auto comma = rest.find(',');
        nsp = std::string(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    // Decided before the ack id and the payload are read, so such a packet is Ignored whatever
    // those hold.
    if (nsp != "/") return Make(SocketIoPacketKind::Ignored, "namespace " + nsp);
    if (binary) return Make(SocketIoPacketKind::Ignored, "binary packet");

    std::optional<std::uint64_t> ackId;
    {
        std::size_t i = 0;
        while (i < rest.size() && IsDigit(rest[i]))
            ++i;
        if (i > 0) {
            // Eighteen digits reach at most 10^18 - 1, which fits in 64 bits, so the sum below
            // cannot overflow.
            if (i > 18) return Malformed("ack id too long");
            std::uint64_t id = 0;
            for (std::size_t k = 0; k < i; ++k)
                id = id * 10 + static_cast<std::uint64_t>(rest[k] - '0');
            ackId = id;
            rest = rest.substr(i);
        }
    }

    switch (type) {
    case '0': {
        SocketIoPacket p = Make(SocketIoPacketKind::Connect);
        // A bare CONNECT is accepted with an empty Sid; once there is a payload, it must hold a
        // sid string.
        if (rest.empty()) return p;
        Json obj = ParseText(rest);
        if (obj.is_discarded() || !obj.is_object()) return Malformed("CONNECT payload is not a JSON object");
        auto sid = obj.find("sid");
        if (sid == obj.end() || !sid->is_string()) return Malformed("CONNECT payload has no sid");
        p.Sid = sid->get<std::string>();
        return p;
    }
    case '1':
        return Make(SocketIoPacketKind::Disconnect);
    case '2': {
        Json arr = ParseText(rest);
        // The order matters: front() is undefined on an empty array, so emptiness is tested first.
        if (arr.is_discarded() || !arr.is_array() || arr.empty() || !arr.front().is_string())
            return Malformed("EVENT payload is not an array starting with the event name");
        SocketIoPacket p = Make(SocketIoPacketKind::Event);
        p.Name = arr.front().get<std::string>();
        // From ["chat",{"a":1},2] Name is "chat" and FirstArg is {"a":1}; the 2 is dropped. The
        // array is local, so its element can be moved out.
        if (arr.size() > 1) p.FirstArg = std::move(arr[1]);
        p.AckId = ackId;
        return p;
    }
    case '3':
        return Make(SocketIoPacketKind::Ignored, "ack");
    case '4': {
        Json payload = ParseText(rest);
        if (payload.is_discarded()) return Malformed("CONNECT_ERROR payload is not JSON");
        if (payload.is_string()) return Make(SocketIoPacketKind::ConnectError, payload.get<std::string>());
        if (payload.is_object()) {
            auto msg = payload.find("message");
            if (msg != payload.end() && msg->is_string())
                return Make(SocketIoPacketKind::ConnectError, msg->get<std::string>());
        }
        return Malformed("CONNECT_ERROR payload has no message");
    }
    // Not reached: types 5 and 6 have returned as Ignored, and the range check stopped anything
    // outside 0 to 6.
    default:
        return Malformed("unexpected Socket.IO packet");
    }
}

} // namespace

SocketIoPacket SocketIoProtocol::Decode(std::string_view frame) {
    if (frame.empty()) return Malformed("empty frame");
    std::string_view payload = frame.substr(1);
    switch (frame.front()) {
    case '0':
        return DecodeOpen(payload);
    case '1':
        return Make(SocketIoPacketKind::Close);
    case '2':
        // The payload is kept because the pong carries it back: "2probe" is answered by EncodePong
        // with "3probe".
        return Make(SocketIoPacketKind::Ping, std::string(payload));
    case '3':
        return Make(SocketIoPacketKind::Pong, std::string(payload));
    case '4':
        return DecodeSocketIo(payload);
    case '5':
    case '6':
        return Make(SocketIoPacketKind::Noop);
    default:
        return Malformed(std::string("unknown Engine.IO packet type '") + frame.front() + "'");
    }
}

std::string SocketIoProtocol::HandshakeTarget(std::string_view basePath) {
    std::string path(basePath);
    // Both "" and "/" give "/socket.io/...", and "/game/" gives "/game/socket.io/...", without a
    // doubled slash.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path + "/socket.io/?EIO=4&transport=websocket";
}

std::chrono::milliseconds SocketIoProtocol::ReconnectDelay(int attempt, double unitRandom,
                                                           std::chrono::milliseconds base,
                                                           std::chrono::milliseconds max, double jitter) {
    attempt = std::max(attempt, 1);
    // Doubling past the cap changes nothing, so stop early rather than overflow.
    std::int64_t delay = base.count();
    // With base 1000, max 5000 and attempt 4 the delay goes 2000, 4000, 8000 and is then cut to
    // 5000.
    for (int i = 1; i < attempt && delay < max.count(); ++i)
        delay *= 2;
    delay = std::min(delay, static_cast<std::int64_t>(max.count()));
    unitRandom = std::clamp(unitRandom, 0.0, 1.0);
    jitter = std::clamp(jitter, 0.0, 1.0);
    // The jitter comes after the cap, so the result may exceed max: 5000 with jitter 0.5 and
    // unitRandom 0.25 gives the factor 0.75 and 3750, while unitRandom 1 gives 7500. With both
    // inputs clamped, the factor stays between 0 and 2.
    const double factor = 1.0 - jitter + 2.0 * jitter * unitRandom;
    return std::chrono::milliseconds(
        static_cast<std::int64_t>(std::llround(static_cast<double>(delay) * factor)));
}

} // namespace Engine::Net
