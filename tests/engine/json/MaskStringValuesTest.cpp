#include "engine/json/MaskStringValues.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <string>

using Engine::Json::MaskStringValues;

namespace {

struct MaskCase {
    const char* input;
    const char* expected;
};

// JSON texts, masked with the default keys. Each is also checked escaped once, twice and three times
// inside an outer JSON string.
const MaskCase JsonCases[] = {
    {R"({"token":"abc","refreshToken":"def","otp":"123456","name":"x"})",
     R"({"token":"***","refreshToken":"***","otp":"***","name":"x"})"},
    // Exact key match only.
    {R"({"tokenExpires":"1700","mytoken":"a","Token":"b","otpCode":"c","token":"d"})",
     R"({"tokenExpires":"1700","mytoken":"a","Token":"b","otpCode":"c","token":"***"})"},
    // Any depth, arrays included.
    {R"({"data":{"user":{"token":"a","id":"u"},"list":[{"otp":"1"},{"otp":"2"}]}})",
     R"({"data":{"user":{"token":"***","id":"u"},"list":[{"otp":"***"},{"otp":"***"}]}})"},
    // Only string values: an object-valued "token" (a game piece) stays as it is...
    {R"({"token":{"color":"red","index":2},"move":3})", R"({"token":{"color":"red","index":2},"move":3})"},
    // ...though a string-valued key inside it is still masked.
    {R"({"token":{"token":"inner","n":1}})", R"({"token":{"token":"***","n":1}})"},
    {R"({"otp":123456,"token":null,"refreshToken":true,"list":["token","otp"]})",
     R"({"otp":123456,"token":null,"refreshToken":true,"list":["token","otp"]})"},
    {R"({"token":["a","b"],"otp":-1.5e3})", R"({"token":["a","b"],"otp":-1.5e3})"},
    // Values equal to a key name are not keys.
    {R"({"name":"token","other":"otp","k":"refreshToken"})",
     R"({"name":"token","other":"otp","k":"refreshToken"})"},
    // Escapes inside the value are consumed with it.
    {R"({"token":"a\"b\\","n":"\\"})", R"({"token":"***","n":"\\"})"},
    {R"({"token":"\\\"x\\\\","n":1})", R"({"token":"***","n":1})"},
    {R"({"token":"","otp":"سلام"})", R"({"token":"***","otp":"***"})"},
    // White space around the colon, line breaks included.
    {"{ \"token\" : \"abc\" , \"b\" : 1 }", "{ \"token\" : \"***\" , \"b\" : 1 }"},
    {"{\n  \"token\"\n  :\n\t\"abc\"\n}", "{\n  \"token\"\n  :\n\t\"***\"\n}"},
    // Escaped JSON next to plain values of the same key.
    {R"({"msg":"{\"token\":\"inner\",\"x\":\"y\"}","token":"outer"})",
     R"({"msg":"{\"token\":\"***\",\"x\":\"y\"}","token":"***"})"},
    {R"({"a":1})", R"({"a":1})"},
};

// Any text, not only JSON.
const MaskCase TextCases[] = {
    {R"(AuthRepository:: RefreshToken:: Done! Data: {"token":"abc","refreshToken":"def","tokenExpires":1700000000000})",
     R"(AuthRepository:: RefreshToken:: Done! Data: {"token":"***","refreshToken":"***","tokenExpires":1700000000000})"},
    {R"(Say "hello" to "token" Data: {"token":"a"})", R"(Say "hello" to "token" Data: {"token":"***"})"},
    {R"(He is 5" tall Data: {"otp":"1234"} and "more")", R"(He is 5" tall Data: {"otp":"***"} and "more")"},
    {R"(Raw escaped: {\"token\":\"abc\"})", R"(Raw escaped: {\"token\":\"***\"})"},
    {"No JSON here: token: abc", "No JSON here: token: abc"},
    {R"("token")", R"("token")"},
    {R"("token":)", R"("token":)"},
    {R"("token": 5, "otp":x)", R"("token": 5, "otp":x)"},
    {R"("token" "abc")", R"("token" "abc")"},
    {"", ""},
    // A value that is cut off is masked to the end, or to the end of the string that holds it.
    {R"(Data: {"token":"abcdef)", R"(Data: {"token":"***)"},
    {R"({"p":"{\"token\":\"abc"})", R"({"p":"{\"token\":\"***"})"},
    // A quote with a run of backslashes that no escaping gives is left alone.
    {R"({\\"token\\":\\"abc\\"})", R"({\\"token\\":\\"abc\\"})"},
};

std::string Embed(const std::string& text) {
    return "{\"payload\":" + Engine::Json::Dump(Engine::Json::Value(text)) + ",\"n\":1}";
}

} // namespace

TEST(MaskStringValues, MasksStringValuesOfTheKeysInJson) {
    for (const auto& c : JsonCases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(MaskStringValues(c.input), c.expected);
    }
}

TEST(MaskStringValues, MasksInsideEscapedJsonAtEveryLevel) {
    for (const auto& c : JsonCases) {
        std::string input = c.input;
        std::string expected = c.expected;
        for (int level = 1; level <= 3; ++level) {
            input = Embed(input);
            expected = Embed(expected);
            SCOPED_TRACE(input);
            EXPECT_EQ(MaskStringValues(input), expected);
        }
    }
}

TEST(MaskStringValues, MasksJsonFragmentsInAnyText) {
    for (const auto& c : TextCases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(MaskStringValues(c.input), c.expected);
    }
}

TEST(MaskStringValues, MaskedTextStillParsesAsTheSameStructure) {
    const char* text =
        R"({"data":{"token":"a\"b","refreshToken":"c","list":[{"otp":"1"}],"x":"{\"otp\":\"2\"}"}})";
    auto masked = Engine::Json::Parse(MaskStringValues(text));
    EXPECT_EQ(masked["data"]["token"], "***");
    EXPECT_EQ(masked["data"]["refreshToken"], "***");
    EXPECT_EQ(masked["data"]["list"][0]["otp"], "***");
    EXPECT_EQ(masked["data"]["x"], R"({"otp":"***"})");
}

TEST(MaskStringValues, IndentedJsonFromDumpIsMasked) {
    auto v = Engine::Json::Parse(R"({"token":"abc","user":{"otp":"9"}})");
    std::string masked = MaskStringValues(Engine::Json::DumpIndented(v));
    EXPECT_EQ(masked, "{\n  \"token\": \"***\",\n  \"user\": {\n    \"otp\": \"***\"\n  }\n}");
}

TEST(MaskStringValues, UsesTheGivenKeys) {
    const char* text = R"({"password":"p","token":"t","pass":"q"})";
    EXPECT_EQ(MaskStringValues(text, {"password"}), R"({"password":"***","token":"t","pass":"q"})");
    EXPECT_EQ(MaskStringValues(text, {"password", "pass"}), R"({"password":"***","token":"t","pass":"***"})");
    EXPECT_EQ(MaskStringValues(text, {}), text);
}
