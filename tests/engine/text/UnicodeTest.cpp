/*
 * Checks trimming of UTF-8 text and the code point test for white space. Trimming has to work on
 * decoded characters, because many spaces take two or three bytes, and it must leave broken bytes
 * and inner spaces as they are.
 */
#include "engine/text/Unicode.h"

#include <gtest/gtest.h>

#include <string>

using Engine::Text::Unicode;

TEST(Unicode, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The byte C2 also begins the no-break space (C2 A0), so the last row makes sure that a C2 on
    // its own survives while the plain space after it goes.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"abc", "abc"},
        {"  a b  ", "a b"},
        {"\t\n\v\f\r x \r\n", "x"},
        {"\u00A0name\u00A0", "name"}, // no-break space
        {"\u3000全角\u3000", "全角"}, // ideographic space
        {"\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200Ax\u202F\u205F", "x"},
        {"\u1680\u2028\u2029\u0085y\u0085", "y"},
        {"\u200Cx\u200C", "\u200Cx\u200C"}, // zero-width non-joiner is kept
        {"\u200Bx\uFEFF", "\u200Bx\uFEFF"}, // so are zero-width space and the BOM
        {" \u200C ", "\u200C"},
        {"  سلام دنیا  ", "سلام دنیا"},
        {" a\u00A0\u00A0b ", "a\u00A0\u00A0b"}, // inner white space stays
        {" \xff ", "\xff"},                     // a broken byte is not white space
        {"\xc2 ", "\xc2"},                      // nor a cut lead byte before a space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Unicode::Trim(c.text), c.expected);
    }
}

// Each one-sided form must leave the space at the other end alone.
TEST(Unicode, TrimStartAndTrimEnd) {
    EXPECT_EQ(Unicode::TrimStart("\u3000 a \u3000"), "a \u3000");
    EXPECT_EQ(Unicode::TrimEnd("\u3000 a \u3000"), "\u3000 a");
    EXPECT_EQ(Unicode::TrimEnd("   "), "");
}

TEST(Unicode, WhiteSpaceProperty) {
    // Zero-width characters such as U+200B count as no white space, and neither does the control
    // character U+001C.
    for (char32_t c : {U'\t', U'\n', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000', U'\u200A',
                       U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'})
        EXPECT_TRUE(Unicode::IsWhiteSpace(c)) << static_cast<unsigned>(c);
    // The code point is printed as a number, because many of these characters would be invisible
    // in a failure message.
    for (char32_t c :
         {U'a', U'\u0008', U'\u001C', U'\u180E', U'\u200B', U'\u200C', U'\u200D', U'\u2060', U'\uFEFF'})
        EXPECT_FALSE(Unicode::IsWhiteSpace(c)) << static_cast<unsigned>(c);
}
