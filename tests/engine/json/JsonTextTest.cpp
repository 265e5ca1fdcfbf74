#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <string>

using Engine::Json::Value;

TEST(JsonText, DumpWritesUtf8RawAndKeepsInsertionOrder) {
    Value v = Value::object();
    v["z"] = "سلام";
    v["a"] = "€ \"q\" \\ \n";
    v["m"] = 1;
    EXPECT_EQ(Engine::Json::Dump(v), "{\"z\":\"سلام\",\"a\":\"€ \\\"q\\\" \\\\ \\n\",\"m\":1}");
}

TEST(JsonText, BrokenUtf8IsReplacedAndWritingDoesNotThrow) {
    const std::string broken[] = {"a\xff"
                                  "b",
                                  "\xc3", "\xe2\x82", "\xed\xa0\x80", "\xc0\xaf"};
    for (const auto& text : broken) {
        Value v = text;
        std::string out;
        EXPECT_NO_THROW(out = Engine::Json::Dump(v));
        EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos) << out;
        // What was written parses again.
        EXPECT_TRUE(Engine::Json::TryParse(out).has_value()) << out;
    }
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
    EXPECT_EQ(Engine::Json::Parse(" {\"b\":2,\"a\":1} ").begin().key(), "b");
    EXPECT_FALSE(Engine::Json::TryParse("{").has_value());
    EXPECT_FALSE(Engine::Json::TryParse("").has_value());
    EXPECT_FALSE(Engine::Json::TryParse("[1] [2]").has_value());
    EXPECT_TRUE(Engine::Json::TryParse("\"x\"").has_value());
}

TEST(JsonText, TextsNestedTooDeeplyAreRefused) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(Engine::Json::TryParse(nested(500)).has_value());
    EXPECT_FALSE(Engine::Json::TryParse(nested(100000)).has_value());
    EXPECT_THROW((void)Engine::Json::Parse(nested(100000)), Engine::Json::JsonReadError);
}

TEST(JsonText, WideObjectsKeepTheirOrderAndTheLastOfARepeatedKey) {
    std::string text = "{";
    for (int i = 0; i < 50000; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += R"(,"k7":"again"})";
    const Engine::Json::Value v = Engine::Json::Parse(text);
    ASSERT_EQ(v.size(), 50000u);
    EXPECT_EQ(v.begin().key(), "k0");
    EXPECT_EQ((--v.end()).key(), "k49999");
    EXPECT_EQ(v.at("k7"), "again");
    EXPECT_EQ(Engine::Json::Parse(R"({"a":{"b":[1,{"c":2}],"b":3},"d":[[],{}]})").dump(),
              R"({"a":{"b":3},"d":[[],{}]})");
}
