#pragma once
#include <string>
#include <string_view>

namespace Engine::Text {

class Unicode {
public:
    // The Unicode White_Space property: U+0009-000D, U+0020, U+0085, U+00A0, U+1680, U+2000-200A,
    // U+2028, U+2029, U+202F, U+205F and U+3000. Zero-width characters (U+200B, U+200C, U+200D, U+FEFF)
    // are not white space.
    static bool IsWhiteSpace(char32_t codePoint);

    // Removes white space at both ends; a broken UTF-8 sequence is not white space and stops the trim.
    static std::string Trim(std::string_view text);
    static std::string TrimStart(std::string_view text);
    static std::string TrimEnd(std::string_view text);
};

} // namespace Engine::Text
