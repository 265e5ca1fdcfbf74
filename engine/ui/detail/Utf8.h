#pragma once
#include "engine/text/Utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

// Code-point helpers of the UI module, on the shared UTF-8 decoder: an ill-formed byte counts as one code
// point, so counting and cutting never loop or split a well-formed sequence.
namespace Engine::Ui::Detail {

using Engine::Text::Utf8;

// Length in bytes of the code point that starts at text[i] (1 for an ill-formed byte).
inline size_t CodePointLength(std::string_view text, size_t i) {
    const size_t n = Utf8::DecodeAt(text, i).length;
    return n == 0 ? 1 : n;
}

// Decodes the code point at text[i] and advances i; an ill-formed byte gives U+FFFD.
inline char32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto d = Utf8::DecodeAt(text, i);
    i += d.length == 0 ? 1 : d.length;
    return d.codePoint;
}

inline size_t CountCodePoints(std::string_view text) {
    return Utf8::CodePointCount(text);
}

// The first `count` code points of text.
inline std::string_view TakeCodePoints(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n)
        i += CodePointLength(text, i);
    return text.substr(0, i);
}

inline void AppendUtf8(std::string& out, char32_t cp) {
    Utf8::Append(out, cp);
}

} // namespace Engine::Ui::Detail
