#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Text {

// UTF-8 by code point. A broken sequence is taken as one unit per maximal ill-formed part (the way
// U+FFFD replacement counts it), so counting and cutting never split a valid sequence and never fail.
class Utf8 {
public:
    static constexpr char32_t ReplacementCharacter = U'\uFFFD';

    struct Decoded {
        char32_t codePoint; // U+FFFD when not valid
        std::size_t length; // bytes taken, at least 1 (0 only at the end of the text)
        bool valid;
    };

    // Decodes the unit starting at byte `pos`.
    static Decoded DecodeAt(std::string_view text, std::size_t pos);

    static bool IsValid(std::string_view text);
    static std::size_t CodePointCount(std::string_view text);
    // The first `maxCodePoints` units of the text (all of it when it is shorter), bytes kept as they are.
    static std::string Truncate(std::string_view text, std::size_t maxCodePoints);
    // Every broken sequence replaced by U+FFFD.
    static std::string ReplaceInvalid(std::string_view text);
    // Appends the encoding of a code point; surrogates and values above U+10FFFF append U+FFFD.
    static void Append(std::string& out, char32_t codePoint);
    // The text with every control character written out, so that it cannot move the cursor, clear or
    // retitle a terminal, or start a line of its own: "\n", "\r", "\t", "\e" for those, "\xHH" for
    // the other C0 controls, DEL and the bytes of broken sequences, and "\u" with four hex digits for the C1
    // controls (U+0080 to U+009F).
    static std::string EscapeControls(std::string_view text);
};

} // namespace Engine::Text
