#pragma once
#include <string>
#include <string_view>

namespace Engine::Text {

class Url {
public:
    // Percent-encodes a text as one path segment: every byte outside A-Z, a-z, 0-9, "-", "_" and "~"
    // becomes %XX in upper-case hex, "." included, so "a/b?c#" -> "a%2Fb%3Fc%23", ".." -> "%2E%2E".
    // Ids of letters, digits, "-" and "_" come out unchanged; "" stays "".
    static std::string EncodePathSegment(std::string_view text);
};

} // namespace Engine::Text
