// The Engine.IO / Socket.IO packet decoder, fed one text frame.
#include "engine/json/Json.h"
#include "engine/net/SocketIoProtocol.h"
#include "fuzz/support/FuzzSupport.h"

using Engine::Net::SocketIoPacketKind;
using Engine::Net::SocketIoProtocol;

// Kinds with no case below only have to decode without crashing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    const std::string_view frame = Fuzz::Text(data, size);
    const auto packet = SocketIoProtocol::Decode(frame);
    switch (packet.Kind) {
    case SocketIoPacketKind::Open:
        FUZZ_CHECK(!packet.Sid.empty());
        // Both times must be positive and fit a signed 32-bit integer, whose largest value is
        // 2147483647; a zero fails too.
        FUZZ_CHECK(packet.PingIntervalMs > 0 && packet.PingIntervalMs <= 2147483647);
        FUZZ_CHECK(packet.PingTimeoutMs > 0 && packet.PingTimeoutMs <= 2147483647);
        break;
    case SocketIoPacketKind::Ping:
        // The pong repeats the ping's payload after a "3", so a ping carrying "probe" is answered
        // with "3probe".
        FUZZ_CHECK(SocketIoProtocol::EncodePong(packet.Data) == "3" + packet.Data);
        break;
    case SocketIoPacketKind::Event:
        // An event is accepted only from a frame that begins with the two characters 42.
        FUZZ_CHECK(frame.starts_with("42"));
        // What the client logs of an event.
        (void)Engine::Json::Dump(packet.FirstArg);
        break;
    default:
        break;
    }
    return 0;
}
