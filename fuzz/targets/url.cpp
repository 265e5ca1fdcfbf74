// The URL parser (server addresses from the command line and the settings) and the path-segment encoder
// (ids and names from the server placed in paths).
#include "engine/net/Url.h"
#include "engine/text/Url.h"
#include "fuzz/support/FuzzSupport.h"

using Engine::Net::Url;

namespace {

// The bytes that must stay unescaped. The dot is not among them, so it has to be encoded as %2E.
bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '~';
}

// Decodes while comparing: i walks the encoded text and decoded counts original bytes. For "a/b"
// and "a%2Fb", i ends at 5 and decoded at 3.
void CheckEncoded(std::string_view original, const std::string& encoded) {
    std::size_t decoded = 0;
    for (std::size_t i = 0; i < encoded.size(); ++i, ++decoded) {
        if (encoded[i] == '%') {
            FUZZ_CHECK(i + 2 < encoded.size() && decoded < original.size());
            // Right only for digits and capital A to F, which the next two checks establish before
            // it is called.
            const auto hex = [](char c) { return (c >= '0' && c <= '9') ? c - '0' : c - 'A' + 10; };
            FUZZ_CHECK(std::string_view("0123456789ABCDEF").find(encoded[i + 1]) != std::string_view::npos);
            FUZZ_CHECK(std::string_view("0123456789ABCDEF").find(encoded[i + 2]) != std::string_view::npos);
            // For "%2F" this is 2 * 16 + 15 = 47, the slash. The cast matters for bytes above 127,
            // which a signed char would make negative.
            FUZZ_CHECK(hex(encoded[i + 1]) * 16 + hex(encoded[i + 2]) ==
                       static_cast<unsigned char>(original[decoded]));
            // An unreserved byte must not be escaped, so each text has exactly one accepted
            // encoding.
            FUZZ_CHECK(!IsUnreserved(original[decoded]));
            i += 2;
        } else {
            FUZZ_CHECK(decoded < original.size() && IsUnreserved(encoded[i]) &&
                       encoded[i] == original[decoded]);
        }
    }
    // Catches an encoder that drops the end of the text.
    FUZZ_CHECK(decoded == original.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    const std::string_view text = Fuzz::Text(data, size);
    // Both encoders are held to the same strict rules, so they must agree on every input.
    CheckEncoded(text, Engine::Net::EncodePathSegment(text));
    CheckEncoded(text, Engine::Text::Url::EncodePathSegment(text));
    (void)Engine::Net::IsLoopbackHost(text);
    (void)Engine::Net::IsIpLiteral(text);

    auto url = Url::Parse(text);
    // Refusing the text is a valid outcome; the checks below bind only accepted URLs.
    if (!url) return 0;
    FUZZ_CHECK(url->Scheme == "http" || url->Scheme == "https" || url->Scheme == "ws" ||
               url->Scheme == "wss");
    FUZZ_CHECK(!url->Host.empty() && url->Port != 0);
    FUZZ_CHECK(url->Target.starts_with("/"));
    const std::string path = url->Path();
    FUZZ_CHECK(path.starts_with("/") && path.find('?') == std::string::npos);
    (void)Engine::Net::IsLoopbackHost(url->Host);
    // What the client sends (scheme, Host header, target) names the same place.
    auto again = Url::Parse(url->Scheme + "://" + url->HostHeader() + url->Target);
    FUZZ_CHECK(again.has_value());
    // HostHeader has to keep a port that the scheme does not imply, or the second parse would give
    // another one.
    FUZZ_CHECK(again->Host == url->Host && again->Port == url->Port && again->Target == url->Target);
    return 0;
}
