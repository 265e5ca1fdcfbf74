/*
 * Trims white space by walking UTF-8 text one decoded unit at a time and copying the kept bytes
 * into a new string. Both scans run forward and treat a broken sequence as text, so it is kept.
 */
#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"

namespace Engine::Text {
namespace {

// Byte offset just past the leading white space.
std::size_t StartOfText(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto d = Utf8::DecodeAt(text, pos);
        if (!d.valid || !Unicode::IsWhiteSpace(d.codePoint)) break;
        pos += d.length;
    }
    return pos;
}

// Byte offset just past the last character that is not white space.
std::size_t EndOfText(std::string_view text) {
    // Stays 0 when the text is empty or all white space, so the trimmed result is empty. For "a b
    // " it becomes 1, then 3.
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        auto d = Utf8::DecodeAt(text, pos);
        pos += d.length;
        if (!d.valid || !Unicode::IsWhiteSpace(d.codePoint)) end = pos;
    }
    return end;
}

} // namespace

bool Unicode::IsWhiteSpace(char32_t c) {
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string Unicode::Trim(std::string_view text) {
    std::size_t start = StartOfText(text);
    std::string_view rest = text.substr(start);
    // The end is measured within rest, not text, so the cut must be made on rest.
    return std::string(rest.substr(0, EndOfText(rest)));
}

std::string Unicode::TrimStart(std::string_view text) {
    return std::string(text.substr(StartOfText(text)));
}

std::string Unicode::TrimEnd(std::string_view text) {
    return std::string(text.substr(0, EndOfText(text)));
}

} // namespace Engine::Text
