#include "engine/crypto/Base64.h"

#include <gtest/gtest.h>

#include <string>

using Engine::Crypto::Base64;

TEST(Base64, EncodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(std::string_view(plain)), encoded);
        auto decoded = Base64::Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

TEST(Base64, DecodeIsStrict) {
    const char* bad[] = {"Zg=",  "Zg",   "Z",        "Z===",     "Zh==", "Zm9=",     "Zm9v\n",
                         "Zm=v", "=Zm9", "Zm9v====", "Zm9v-_==", "Zm 9", "Zg==Zg==", "===="};
    for (const char* text : bad)
        EXPECT_EQ(Base64::Decode(text), std::nullopt) << text;
}

TEST(Base64, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (std::size_t len = 0; len <= all.size(); len += 37) {
        std::string part = all.substr(0, len);
        auto decoded = Base64::Decode(Base64::Encode(part));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), part);
    }
}
