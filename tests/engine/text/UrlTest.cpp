/*
 * Checks percent-encoding of one URL path segment, byte by byte over its UTF-8 form.
 */
#include "engine/text/Url.h"

#include <gtest/gtest.h>

using Engine::Text::Url;

TEST(Url, EncodePathSegmentKeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Segments of dots alone are escaped as well, because "." and ".." in a path mean navigation.
    // "é" is two bytes, hence %C3%A9.
    const Case cases[] = {
        {"a/b?c#", "a%2Fb%3Fc%23"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"", ""},
        {"AZaz09-_~", "AZaz09-_~"},
        {"64f0c2a1-9b_user", "64f0c2a1-9b_user"},
        {"a b+c%d&e=f", "a%20b%2Bc%25d%26e%3Df"},
        {"é", "%C3%A9"},
        {"سلام", "%D8%B3%D9%84%D8%A7%D9%85"},
        {"\x01\x7f\xff", "%01%7F%FF"},
        {"\"{}[]\\", "%22%7B%7D%5B%5D%5C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Url::EncodePathSegment(c.text), c.expected) << c.text;
}
