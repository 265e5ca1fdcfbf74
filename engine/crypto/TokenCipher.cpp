/*
 * Seals text into a printable string and opens it again, using AES-256-GCM through OpenSSL's EVP
 * calls. Encrypt lays out nonce, ciphertext and tag in one buffer and encodes it; Decrypt checks
 * the prefix, decodes, splits the buffer at the same offsets and verifies the tag. Both feed the
 * context in before the text, so it must be identical on both sides. Each failure goes through a
 * local fail helper that logs the context and a reason, but not the text.
 */
#include "engine/crypto/TokenCipher.h"
#include "engine/core/Console.h"
#include "engine/crypto/Base64.h"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <vector>

namespace Engine::Crypto {
namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// EVP takes lengths as int, so larger sizes must be refused before the casts; the margin of 64
// keeps sums with small additions in range.
bool FitsInt(std::size_t n) {
    return n <= static_cast<std::size_t>(INT_MAX) - 64;
}

// Wipes a buffer when it goes out of scope.
template <class Buffer>
struct WipeOnExit {
    Buffer& buffer;
    ~WipeOnExit() { OPENSSL_cleanse(buffer.data(), buffer.size()); }
};

} // namespace

std::string TokenCipher::Encrypt(std::string_view text, std::string_view context) const {
    if (text.empty()) return {};
    auto fail = [&](std::string_view why) {
        Console::Error(fmt::format("TokenCipher: could not encipher the value of \"{}\": {}", context, why));
        return std::string();
    };
    if (!FitsInt(text.size()) || !FitsInt(context.size())) return fail("too long");
    auto key = _keys.GetOrCreateKey();
    if (!key) return fail("no key");

    // One allocation holds all three parts: a 5-byte text takes 12 + 5 + 16 = 33 bytes, with the
    // ciphertext at offset 12 and the tag at 17.
    std::vector<unsigned char> sealed(NonceSize + text.size() + TagSize);
    unsigned char* nonce = sealed.data();
    unsigned char* cipherText = nonce + NonceSize;
    unsigned char* tag = cipherText + text.size();
    if (RAND_bytes(nonce, static_cast<int>(NonceSize)) != 1) return fail("the random generator failed");

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int finalLen = 0;
    // The order matters: the cipher is chosen first, then the nonce length is set, and only then
    // are key and nonce loaded.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key->Data(), nonce) != 1)
        return fail("cipher set-up failed");
    // A null output pointer marks the input as additional authenticated data: it affects the tag
    // but yields no ciphertext.
    if (!context.empty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, Bytes(context), static_cast<int>(context.size())) != 1)
        return fail("cipher failed");
    // GCM adds no padding, so the ciphertext is as long as the text. The tag exists only after the
    // final call, hence its place at the end.
    if (EVP_EncryptUpdate(ctx.get(), cipherText, &len, Bytes(text), static_cast<int>(text.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipherText + len, &finalLen) != 1 ||
        static_cast<std::size_t>(len + finalLen) != text.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), tag) != 1)
        return fail("cipher failed");

    return std::string(Prefix) + Base64::Encode(std::span<const std::uint8_t>(sealed.data(), sealed.size()));
}

std::optional<std::string> TokenCipher::Decrypt(std::string_view stored, std::string_view context) const {
    if (stored.empty()) return std::string();
    auto fail = [&](std::string_view why) -> std::optional<std::string> {
        Console::Error(fmt::format("TokenCipher: could not decipher the value of \"{}\": {}", context, why));
        return std::nullopt;
    };
    if (stored.substr(0, Prefix.size()) != Prefix) return fail("not in the v1 form");
    auto sealed = Base64::Decode(stored.substr(Prefix.size()));
    if (!sealed) return fail("not base64");
    // At least 12 + 16 = 28 bytes are needed; without this check the subtraction for cipherSize
    // would wrap around.
    if (sealed->size() < NonceSize + TagSize) return fail("too short");
    if (!FitsInt(sealed->size()) || !FitsInt(context.size())) return fail("too long");

    const unsigned char* nonce = sealed->data();
    const unsigned char* cipherText = nonce + NonceSize;
    const std::size_t cipherSize = sealed->size() - NonceSize - TagSize;
    unsigned char tag[TagSize];
    std::copy(cipherText + cipherSize, cipherText + cipherSize + TagSize, tag);

    auto key = _keys.GetOrCreateKey();
    if (!key) return fail("no key");

    std::string plain(cipherSize, '\0');
    // Declared after plain, so it is destroyed first and wipes the buffer while it still exists,
    // on the failing returns below as well.
    WipeOnExit<std::string> wipe{plain};
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int finalLen = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceSize), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key->Data(), nonce) != 1)
        return fail("cipher set-up failed");
    if (!context.empty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(context), static_cast<int>(context.size())) != 1)
        return fail("cipher failed");
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // Fills plain with text that is not yet authenticated; it must not leave this function before
    // the final call succeeds.
    if (EVP_DecryptUpdate(ctx.get(), out, &len, cipherText, static_cast<int>(cipherSize)) != 1)
        return fail("cipher failed");
    // The expected tag has to be set before the final call, which compares it with the computed
    // one.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize), tag) != 1)
        return fail("cipher failed");
    // The tag is checked here; only then is the text given out.
    if (EVP_DecryptFinal_ex(ctx.get(), out + len, &finalLen) != 1) return fail("authentication failed");
    if (static_cast<std::size_t>(len + finalLen) != cipherSize) return fail("cipher failed");

    return std::string(plain); // a copy: `plain` itself is wiped on the way out
}

} // namespace Engine::Crypto
