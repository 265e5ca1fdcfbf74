#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Code-point helpers for the UI module. Ill-formed bytes count as one code point each, so counting and
// cutting never loop or split a well-formed sequence.
namespace Engine::Ui::Detail {

// Length in bytes of the code point that starts at text[i] (1 for an ill-formed byte).
inline size_t CodePointLength(std::string_view text, size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4;
    if (i + n > text.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Decodes the code point at text[i] and advances i; an ill-formed byte gives U+FFFD.
inline char32_t NextCodePoint(std::string_view text, size_t& i) {
    const size_t n = CodePointLength(text, i);
    const auto b0 = static_cast<unsigned char>(text[i]);
    char32_t cp;
    if (n == 1)
        cp = b0 < 0x80 ? b0 : 0xFFFD;
    else if (n == 2)
        cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
    else if (n == 3)
        cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    else
        cp = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
             ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
    i += n;
    return cp;
}

inline size_t CountCodePoints(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += CodePointLength(text, i))
        ++count;
    return count;
}

// The first `count` code points of text.
inline std::string_view TakeCodePoints(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t k = 0; k < count && i < text.size(); ++k)
        i += CodePointLength(text, i);
    return text.substr(0, i);
}

inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace Engine::Ui::Detail
