#include "engine/crypto/TokenCipher.h"
#include "engine/core/Console.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/MemoryKeyStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Console;
using Engine::Crypto::Base64;
using Engine::Crypto::MemoryKeyStore;
using Engine::Crypto::SecretKey;
using Engine::Crypto::TokenCipher;

namespace {

const char* const AccessKey = "user-access-token";
const char* const RefreshKey = "user-refresh-token";

std::vector<std::uint8_t> Sealed(const std::string& stored) {
    EXPECT_EQ(stored.substr(0, 3), "v1:");
    auto bytes = Base64::Decode(stored.substr(3));
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<std::uint8_t>{});
}

std::string Stored(const std::vector<std::uint8_t>& sealed) {
    return "v1:" + Base64::Encode(sealed);
}

std::vector<std::uint8_t> Hex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

SecretKey ZeroKey() {
    return SecretKey{};
}

struct CaptureConsole {
    CaptureConsole() { Console::StartCapture(); }
    ~CaptureConsole() { Console::StopCapture(); }
};

} // namespace

TEST(TokenCipher, RoundTripsTexts) {
    MemoryKeyStore keys;
    TokenCipher cipher(keys);
    const std::string texts[] = {
        "a",
        "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U",
        std::string(5000, 'x'),
        "سلام 😀",
        std::string("nul\0inside", 10),
    };
    for (const auto& text : texts) {
        for (const char* context : {AccessKey, ""}) {
            auto stored = cipher.Encrypt(text, context);
            ASSERT_FALSE(stored.empty());
            if (text.size() > 8) {
                EXPECT_EQ(stored.find(text), std::string::npos);
            }
            EXPECT_EQ(cipher.Decrypt(stored, context), text);
        }
    }
}

TEST(TokenCipher, StoredFormIsPrefixedBase64OfNonceCipherTextAndTag) {
    MemoryKeyStore keys;
    TokenCipher cipher(keys);
    const std::string text = "refresh-token-value";
    auto first = cipher.Encrypt(text, AccessKey);
    auto second = cipher.Encrypt(text, AccessKey);
    auto a = Sealed(first);
    auto b = Sealed(second);
    EXPECT_EQ(a.size(), TokenCipher::NonceSize + text.size() + TokenCipher::TagSize);
    // A fresh nonce each time, so the same text never gives the same stored form.
    EXPECT_NE(first, second);
    EXPECT_NE(std::vector<std::uint8_t>(a.begin(), a.begin() + 12),
              std::vector<std::uint8_t>(b.begin(), b.begin() + 12));
}

TEST(TokenCipher, MatchesStandardAes256GcmVectors) {
    // Published AES-256-GCM test vectors: all-zero key and nonce, empty and 16 zero bytes of text.
    MemoryKeyStore keys(ZeroKey());
    TokenCipher cipher(keys);
    auto empty = Hex("000000000000000000000000"
                     "530f8afbc74536b9a963b4f1c4cb738b");
    EXPECT_EQ(cipher.Decrypt(Stored(empty), ""), "");
    auto block = Hex("000000000000000000000000"
                     "cea7403d4d606b6e074ec5d3baf39d18"
                     "d0d1c8a799996bf0265b98b5d48ab919");
    EXPECT_EQ(cipher.Decrypt(Stored(block), ""), std::string(16, '\0'));
}

TEST(TokenCipher, EmptyTextStaysEmptyBothWays) {
    MemoryKeyStore keys;
    TokenCipher cipher(keys);
    EXPECT_EQ(cipher.Encrypt("", AccessKey), "");
    EXPECT_EQ(cipher.Decrypt("", AccessKey), "");
}

TEST(TokenCipher, EveryChangedByteIsRefused) {
    MemoryKeyStore keys;
    TokenCipher cipher(keys);
    const std::string text = "secret-token";
    const auto sealed = Sealed(cipher.Encrypt(text, AccessKey));
    CaptureConsole capture;
    // Nonce, cipher text and tag alike: each byte, each bit position in turn.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        auto changed = sealed;
        changed[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
        EXPECT_EQ(cipher.Decrypt(Stored(changed), AccessKey), std::nullopt) << "byte " << i;
    }
    auto cut = sealed;
    cut.pop_back();
    EXPECT_EQ(cipher.Decrypt(Stored(cut), AccessKey), std::nullopt);
    auto longer = sealed;
    longer.push_back(0);
    EXPECT_EQ(cipher.Decrypt(Stored(longer), AccessKey), std::nullopt);
    auto noTag = std::vector<std::uint8_t>(sealed.begin(), sealed.end() - 16);
    EXPECT_EQ(cipher.Decrypt(Stored(noTag), AccessKey), std::nullopt);
    // The untouched value still deciphers.
    EXPECT_EQ(cipher.Decrypt(Stored(sealed), AccessKey), text);
}

TEST(TokenCipher, AnotherContextOrKeyIsRefused) {
    MemoryKeyStore keys;
    TokenCipher cipher(keys);
    auto stored = cipher.Encrypt("token", AccessKey);
    CaptureConsole capture;
    EXPECT_EQ(cipher.Decrypt(stored, RefreshKey), std::nullopt); // copied to the other save key
    EXPECT_EQ(cipher.Decrypt(stored, ""), std::nullopt);
    EXPECT_EQ(cipher.Decrypt(stored, "user-access-token "), std::nullopt);

    MemoryKeyStore otherKeys;
    TokenCipher other(otherKeys);
    EXPECT_EQ(other.Decrypt(stored, AccessKey), std::nullopt);
    // A key store that forgot its key makes a new one: old values no longer decipher.
    keys.Reset();
    EXPECT_EQ(cipher.Decrypt(stored, AccessKey), std::nullopt);
}

TEST(TokenCipher, MalformedStoredFormsAreRefused) {
    MemoryKeyStore keys;
    TokenCipher cipher(keys);
    auto good = cipher.Encrypt("token", AccessKey);
    const std::string bad[] = {
        "token",                                      // never enciphered
        good.substr(3),                               // no prefix
        "v2:" + good.substr(3),                       // another version
        "V1:" + good.substr(3),                       // prefix is exact
        "v1:",                                        // nothing
        "v1:" + good.substr(3, good.size() - 4),      // broken base64
        "v1:" + good.substr(3) + "\n",                // trailing line break
        "v1:" + Base64::Encode(std::string(27, 'a')), // shorter than nonce and tag
        "v1:" + Base64::Encode(std::string(28, 'a')), // no cipher text and a wrong tag
    };
    CaptureConsole capture;
    for (const auto& stored : bad)
        EXPECT_EQ(cipher.Decrypt(stored, AccessKey), std::nullopt) << stored;
}

TEST(TokenCipher, TheErrorLineLeavesTheTextOut) {
    MemoryKeyStore keys;
    TokenCipher cipher(keys);
    const std::string text = "PLAINTEXT-SECRET";
    auto stored = cipher.Encrypt(text, AccessKey);
    auto sealed = Sealed(stored);
    sealed.back() ^= 1;
    const std::string tampered = Stored(sealed);

    CaptureConsole capture;
    EXPECT_EQ(cipher.Decrypt(tampered, AccessKey), std::nullopt);
    EXPECT_EQ(cipher.Decrypt("v1:not-base64!", AccessKey), std::nullopt);
    auto lines = Console::Captured();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.channel, Engine::LogChannel::Error);
        EXPECT_NE(line.message.find(AccessKey), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find(text), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find(tampered.substr(3, 12)), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("not-base64"), std::string::npos) << line.message;
    }
}

TEST(TokenCipher, SecretKeyComparesAndCopies) {
    MemoryKeyStore keys;
    auto a = keys.GetOrCreateKey();
    auto b = keys.GetOrCreateKey();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b); // the same key every time
    EXPECT_FALSE(*a == ZeroKey());
    SecretKey copy;
    copy = *a;
    EXPECT_EQ(copy, *a);
}
