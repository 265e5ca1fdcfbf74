/*
 * Decodes, checks, counts, cuts, repairs, encodes and escapes UTF-8 without keeping state between
 * calls. The functions that walk a text share one pattern: DecodeAt reports a unit and its length,
 * and the caller moves pos on by that length. Inside the text the length is at least 1 even for a
 * broken unit, which is what makes these loops end on any input.
 */
#include "engine/text/Utf8.h"

#include <cstdio>

namespace Engine::Text {
namespace {
bool InRange(unsigned char b, unsigned char lo, unsigned char hi) {
    return b >= lo && b <= hi;
}
} // namespace

Utf8::Decoded Utf8::DecodeAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return {ReplacementCharacter, 0, false};
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) return {b0, 1, true};

    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    char32_t cp;
    // 0xC0 and 0xC1 could only start overlong forms, so they end in the last branch with stray
    // continuation bytes and 0xF5 to 0xFF.
    if (InRange(b0, 0xC2, 0xDF)) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (InRange(b0, 0xE0, 0xEF)) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0; // no overlong forms
        if (b0 == 0xED) hi = 0x9F; // no surrogates
    } else if (InRange(b0, 0xF0, 0xF4)) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90; // no overlong forms
        if (b0 == 0xF4) hi = 0x8F; // nothing above U+10FFFF
    } else {
        return {ReplacementCharacter, 1, false};
    }

    std::size_t taken = 1;
    for (std::size_t i = 0; i < need; ++i) {
        if (pos + taken >= text.size()) return {ReplacementCharacter, taken, false};
        const auto b = static_cast<unsigned char>(text[pos + taken]);
        const bool ok = i == 0 ? InRange(b, lo, hi) : InRange(b, 0x80, 0xBF);
        // The offending byte is not counted in taken, so the next call decodes it afresh: E2 82 41
        // gives a broken unit of 2 bytes, then "A".
        if (!ok) return {ReplacementCharacter, taken, false};
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++taken;
    }
    return {cp, taken, true};
}

bool Utf8::IsValid(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        auto d = DecodeAt(text, pos);
        if (!d.valid) return false;
        pos += d.length;
    }
    return true;
}

std::size_t Utf8::CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        pos += DecodeAt(text, pos).length;
    return count;
}

std::string Utf8::Truncate(std::string_view text, std::size_t maxCodePoints) {
    std::size_t pos = 0;
    for (std::size_t count = 0; count < maxCodePoints && pos < text.size(); ++count)
        pos += DecodeAt(text, pos).length;
    return std::string(text.substr(0, pos));
}

std::string Utf8::ReplaceInvalid(std::string_view text) {
    std::string out;
    // Only a first guess: a broken unit of one byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        auto d = DecodeAt(text, pos);
        if (d.valid)
            out.append(text.substr(pos, d.length));
        else
            Append(out, ReplacementCharacter);
        pos += d.length;
    }
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    // Must come before the size branches, or a surrogate would be encoded as an ordinary
    // three-byte character.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = ReplacementCharacter;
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

std::string Utf8::EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char hex[8];
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded unit = DecodeAt(text, pos);
        const char32_t c = unit.codePoint;
        // Tested first because a broken unit carries U+FFFD as its code point and would otherwise
        // reach the last branch, which copies its raw bytes. A U+FFFD that is really in the text
        // is valid and is copied.
        if (!unit.valid) {
            for (std::size_t i = 0; i < unit.length; ++i) {
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[pos + i]));
                out += hex;
            }
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c == 0x1B) {
            out += "\\e";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            out += hex;
        } else if (c >= 0x80 && c <= 0x9F) {
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
            out += hex;
        } else {
            out.append(text, pos, unit.length);
        }
        pos += unit.length;
    }
    return out;
}

} // namespace Engine::Text
