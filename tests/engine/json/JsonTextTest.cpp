/*
 * Checks JSON writing and reading from both ends. The writing tests build or parse a value and
 * compare the exact text, which pins key order, escaping, indentation and the repair of broken
 * UTF-8. The reading tests cover what is accepted or refused, how deep a text may nest and what
 * happens to repeated keys. The last test runs one list of texts through both TryParse and the
 * library's parser and demands the same outcome, so a change to either reader's behaviour shows up
 * there.
 */
#include "engine/json/Json.h"
#include "engine/testing/SameJson.h"

#include <gtest/gtest.h>

#include <string>

using Engine::Json::Value;

TEST(JsonText, DumpWritesUtf8RawAndKeepsInsertionOrder) {
    Value v = Value::object();
    // The keys go in as z, a, m, so a writer that sorted them would put a first and fail the
    // comparison.
    v["z"] = "سلام";
    v["a"] = "€ \"q\" \\ \n";
    v["m"] = 1;
    EXPECT_EQ(Engine::Json::Dump(v), "{\"z\":\"سلام\",\"a\":\"€ \\\"q\\\" \\\\ \\n\",\"m\":1}");
}

TEST(JsonText, BrokenUtf8IsReplacedAndWritingDoesNotThrow) {
    // The literal is split after \xff because a hex escape takes every hex digit that follows, and
    // b is one. The other entries are a two-byte lead with nothing after it, a three-byte sequence
    // cut after two bytes, an encoded surrogate (U+D800) and an overlong form of the slash.
    const std::string broken[] = {"a\xff"
                                  "b",
                                  "\xc3", "\xe2\x82", "\xed\xa0\x80", "\xc0\xaf"};
    for (const auto& text : broken) {
        Value v = text;
        std::string out;
        EXPECT_NO_THROW(out = Engine::Json::Dump(v));
        // EF BF BD is U+FFFD, the replacement character, in UTF-8.
        EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos) << out;
        // What was written parses again.
        EXPECT_TRUE(Engine::Json::TryParse(out).has_value()) << out;
    }
    // One bad byte becomes exactly one replacement character, and the letters on both sides
    // survive.
    EXPECT_EQ(Engine::Json::Dump(Value("a\xff"
                                       "b")),
              "\"a\xEF\xBF\xBD"
              "b\"");
}

TEST(JsonText, DumpIndentedUsesTwoSpaces) {
    Value v = Engine::Json::Parse(R"({"a":[1,{"b":null}],"c":"d"})");
    EXPECT_EQ(Engine::Json::DumpIndented(v), "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n"
                                             "  \"c\": \"d\"\n}");
}

TEST(JsonText, ParseAndTryParse) {
    // The first key is b because the order of the text is kept; white space around the value is
    // accepted.
    EXPECT_EQ(Engine::Json::Parse(" {\"b\":2,\"a\":1} ").begin().key(), "b");
    EXPECT_FALSE(Engine::Json::TryParse("{").has_value());
    EXPECT_FALSE(Engine::Json::TryParse("").has_value());
    // A text must hold one value and nothing more, so a second array after a complete first one
    // makes the whole text fail.
    EXPECT_FALSE(Engine::Json::TryParse("[1] [2]").has_value());
    EXPECT_TRUE(Engine::Json::TryParse("\"x\"").has_value());
}

TEST(JsonText, TextsNestedTooDeeplyAreRefused) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(Engine::Json::TryParse(nested(500)).has_value());
    // The depth limit lies somewhere above 500. For the same text TryParse gives an empty optional
    // where Parse throws JsonReadError.
    EXPECT_FALSE(Engine::Json::TryParse(nested(100000)).has_value());
    EXPECT_THROW((void)Engine::Json::Parse(nested(100000)), Engine::Json::JsonReadError);
}

TEST(JsonText, WideObjectsKeepTheirOrderAndTheLastOfARepeatedKey) {
    std::string text = "{";
    for (int i = 0; i < 50000; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    // k7 is already present with the value 7. The repeat replaces that value without adding a
    // member or moving the key to the end, so the size stays 50000 and the last key is still
    // k49999.
    text += R"(,"k7":"again"})";
    const Engine::Json::Value v = Engine::Json::Parse(text);
    ASSERT_EQ(v.size(), 50000u);
    EXPECT_EQ(v.begin().key(), "k0");
    EXPECT_EQ((--v.end()).key(), "k49999");
    EXPECT_EQ(v.at("k7"), "again");
    // The first value of b is an array with an object inside, so the whole subtree has to go when
    // 3 replaces it, while the neighbouring d stays untouched.
    EXPECT_EQ(Engine::Json::Parse(R"({"a":{"b":[1,{"c":2}],"b":3},"d":[[],{}]})").dump(),
              R"({"a":{"b":3},"d":[[],{}]})");
}

// Parse reads most texts with a reader of its own; each text here must come out exactly as the JSON
// library's parser reads it (the same kinds, bits and order), or be refused by both.
TEST(JsonText, ReadsEveryTextAsTheLibraryDoes) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The text with a zero byte is given its length, 12, since a plain literal would end at that
    // byte. The literal with a byte-order mark inside an array is split so that the digit 1 is not
    // read as part of the hex escape.
    const std::string texts[] = {
        // numbers: kinds, limits, forms the grammar refuses
        "0", "-0", "7", "-7", "123456789012345678", "-123456789012345678", "1234567890123456789",
        "-1234567890123456789", "9223372036854775807", "-9223372036854775808", "-9223372036854775809",
        "18446744073709551615", "18446744073709551616", "123456789012345678901234567890", "0.5", "-0.0",
        "1e3", "1E+3", "1e-3", "2.5e-310", "1e-400", "-1e-400", "1e400", "-1e400", "0.1", "1.7976931348623157e308",
        "4.9406564584124654e-324", "123456789.123456789e-5", "1766800000000.123", "01", "-", "1.", ".5", "1e",
        "1e+", "+1", "0x10", "1.5.5", "--1", "NaN", "Infinity",
        // literals
        "true", "false", "null", "tru", "nul", "truex", "[true,false,null]",
        // strings: escapes, surrogates, UTF-8 well and badly formed, control characters
        R"("")", R"("plain text long enough for eight bytes at a time")", R"("a\"b\\c\/d\b\f\n\r\t")",
        R"("\u0041\u00e9\u20AC\uD83D\uDE00")", R"("\u0000")", R"("\uD800")", R"("\uDC00")",
        R"("\uD800\u0041")", R"("\uD800x")", R"("\u12G4")", R"("\u12")", R"("\x")", "\"tab\there\"",
        "\"nl\nhere\"", "\"\x7f\"", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf\"",
        "\"\xc0\xaf\"", "\"\xc1\xbf\"", "\"\xe0\x9f\xbf\"", "\"\xed\xa0\x80\"", "\"\xf0\x8f\xbf\xbf\"",
        "\"\xf4\x90\x80\x80\"", "\"\xf5\x80\x80\x80\"", "\"\xff\"", "\"\xc3\"", "\"\xe2\x82\"", "\"\x80\"",
        "\"0123456\xc3\xa9\"", "\"unterminated", std::string("\"nul\0inside\"", 12),
        // structure, white space, byte-order mark
        " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } } \n", "[]", "{}", "[1,]", "[,1]", "{\"a\"}",
        "{\"a\":}", "{\"a\":1,}", "{a:1}", "{\"a\":1 \"b\":2}", "[1 2]", "[1] x", "\xEF\xBB\xBF[1]",
        "\xEF\xBB[1]", "[\xEF\xBB\xBF" "1]", "", " ", "/* c */ 1", "{\"k\":1,\"k\":{\"x\":2},\"j\":3,\"k\":[4]}",
        R"({"run":3,"count":5000,"pad":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx","seq":17,"sentAt":1766800000000.123,"sentMono":12345678.123456})",
        nested(513), nested(514), "[[[[[[[[[[" + std::string(600, '{'),
    };
    for (const std::string& text : texts) {
        const auto ours = Engine::Json::TryParse(text);
        const auto library = Engine::Json::Detail::TryParseWithLibrary(text);
        // This has to stop the test on a mismatch, because the next line dereferences both results
        // after looking only at ours.
        ASSERT_EQ(ours.has_value(), library.has_value()) << text;
        if (ours) EXPECT_TRUE(Engine::Testing::SameJson(*ours, *library)) << text << " read as " << ours->dump();
    }
    // A repeated key keeps its first place in a wide object too.
    std::string wide = "{";
    // Every member ends with a comma, so the text appended after the loop can start directly with
    // a key. It repeats k3 from near the front and k39, the last one written, with values of other
    // kinds.
    for (int i = 0; i < 40; ++i)
        wide += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    wide += R"("k3":"again","k39":[1]})";
    EXPECT_TRUE(Engine::Testing::SameJson(*Engine::Json::TryParse(wide), *Engine::Json::Detail::TryParseWithLibrary(wide)));
}
