/*
 * Checks UTF-8 counting, validation, truncation, repair, encoding and decoding. They share one
 * idea of a unit: either a well-formed sequence or a broken piece, which counts as one character
 * and is replaced by one U+FFFD. The tables use the same kinds of broken input so that the methods
 * stay in step.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using Engine::Text::Utf8;

TEST(Utf8, CountsCodePointsNotBytes) {
    struct Case {
        std::string text;
        std::size_t count;
        bool valid;
    };
    // A broken unit runs as far as the bytes could still begin a valid sequence. E2 82 is one cut
    // unit, but ED cannot be followed by A0, so ED A0 80 falls into three. The literal "a\xff" is
    // split from "b" because b is a hex digit and would join the escape.
    const Case cases[] = {
        {"", 0, true},
        {"abc", 3, true},
        {"سلام", 4, true},             // 2-byte sequences
        {"€", 1, true},                // 3 bytes
        {"😀x", 2, true},               // 4 bytes
        {"\xF4\x8F\xBF\xBF", 1, true}, // U+10FFFF
        {"a\xff"
         "b",
         3, false},             // a byte that never starts a sequence
        {"\xc3", 1, false},     // cut after the lead byte
        {"\xe2\x82", 1, false}, // a cut 3-byte sequence is one unit
        {"\xe2\x82x", 2, false},
        {"\xc0\xaf", 2, false},         // overlong: two units
        {"\xe0\x80\x80", 3, false},     // overlong 3-byte form
        {"\xed\xa0\x80", 3, false},     // a surrogate
        {"\xf4\x90\x80\x80", 4, false}, // above U+10FFFF
        {"\xf0\x9f\x98", 1, false},     // a cut emoji
        {"\x80\x80", 2, false},         // lone continuation bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8::CodePointCount(c.text), c.count);
        EXPECT_EQ(Utf8::IsValid(c.text), c.valid);
    }
}

// The limit counts code points, not bytes: "a€b" cut to 2 keeps four bytes.
TEST(Utf8, TruncateNeverSplitsASequence) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"سلام دنیا", 4, "سلام"},
        {"😀😀😀", 2, "😀😀"},
        {"ab", 5, "ab"},
        {"ab", 0, ""},
        {"", 3, ""},
        {"a€b", 2, "a€"},
        {"\xe2\x82x", 1, "\xe2\x82"}, // a broken unit is kept whole, as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8::Truncate(c.text, c.max), c.expected);
    }
}

TEST(Utf8, ReplaceInvalidGivesOneReplacementPerBrokenUnit) {
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf8::ReplaceInvalid("a\xff"
                                   "b"),
              "a" + r + "b");
    EXPECT_EQ(Utf8::ReplaceInvalid("\xe2\x82x"), r + "x");
    EXPECT_EQ(Utf8::ReplaceInvalid("\xed\xa0\x80"), r + r + r);
    EXPECT_EQ(Utf8::ReplaceInvalid("ok €"), "ok €");
    // Repaired text must pass validation even when broken units stand side by side.
    EXPECT_TRUE(Utf8::IsValid(Utf8::ReplaceInvalid("\xc3\xc3\xf0\x9f")));
}

TEST(Utf8, AppendEncodesAndRefusesNonCharacters) {
    std::string out;
    for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'})
        Utf8::Append(out, cp);
    EXPECT_EQ(out, "Aé€😀");
    std::string bad;
    // A surrogate and a value above U+10FFFF have no UTF-8 form, so each appends U+FFFD instead.
    Utf8::Append(bad, 0xD800);
    Utf8::Append(bad, 0x110000);
    EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
    auto d = Utf8::DecodeAt("€", 0);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.codePoint, U'\u20AC');
    EXPECT_EQ(d.length, 3u);
}
