// The HTTP answer reader of the REST transport: status line, headers, chunked and sized bodies, the caps.
#include "engine/net/BeastHttpTransport.h"
#include "fuzz/support/FuzzSupport.h"

using Engine::Net::BeastHttpTransport;
using Engine::Net::HttpMethod;
using Engine::Net::HttpState;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    Fuzz::Input in(data, size);
    const std::uint8_t choice = in.Byte();
    const HttpMethod method = (choice & 0x80) ? HttpMethod::Head : HttpMethod::Get;
    const std::size_t piece = choice % 19; // how the bytes arrive (0: at once)
    const auto response = BeastHttpTransport::ReadAnswer(in.Rest(), method, piece);
    if (response.State == HttpState::Finished) {
        FUZZ_CHECK(response.StatusCode >= 0 && response.StatusCode <= 999); // three digits, as read
        FUZZ_CHECK(response.BodyText.size() <= BeastHttpTransport::kMaxBodyBytes);
        FUZZ_CHECK(response.BodyText.size() <= in.Rest().size());
        if (method == HttpMethod::Head) FUZZ_CHECK(response.BodyText.empty());
    } else {
        FUZZ_CHECK(response.State == HttpState::Error && !response.ErrorText.empty());
    }
    return 0;
}
