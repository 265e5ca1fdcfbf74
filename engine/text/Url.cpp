/*
 * Escapes text byte by byte, so a multi-byte UTF-8 character becomes one %XX group per byte.
 */
#include "engine/text/Url.h"

namespace Engine::Text {

std::string Url::EncodePathSegment(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, 0xC3 would be negative and index outside Hex; as unsigned it gives
        // "%C3".
        auto b = static_cast<unsigned char>(ch);
        bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                     b == '_' || b == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 0x0F];
        }
    }
    return out;
}

} // namespace Engine::Text
