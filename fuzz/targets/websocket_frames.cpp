// The WebSocket frame reader as the Socket.IO connection runs it, after an accepted upgrade: frames,
// fragments, control frames, the message limit, then each text message through the packet decoder.
#include "engine/net/BeastSocketIoClient.h"
#include "fuzz/support/FuzzSupport.h"

using Engine::Net::BeastSocketIoClient;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    Fuzz::Input in(data, size);
    // How the bytes arrive (0: at once) and the message limit: the client's own, or a small one so that the
    // limit is reached by short inputs too.
    const std::size_t piece = in.Byte() % 17;
    const bool smallLimit = in.Byte() & 1;
    const std::size_t limit = smallLimit ? 64 : 1024 * 1024;
    const auto replay = BeastSocketIoClient::ReadFrames(in.Rest(), piece, limit);
    FUZZ_CHECK(!replay.End.empty());
    FUZZ_CHECK(replay.Packets.size() <= in.Rest().size());
    return 0;
}
