#pragma once
#include "engine/crypto/IKeyStore.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Crypto {

// Enciphers short secrets (tokens) for the save file with AES-256-GCM and the key store's key.
// Stored form: "v1:" + base64(nonce (12 bytes) | ciphertext | tag (16 bytes)), with a fresh random nonce
// each time and the context (the save key's name) as additional authenticated data, so a value copied to
// another key does not decipher. An empty text stays empty both ways. The key is fetched for each call
// and wiped afterwards.
class TokenCipher {
public:
    static constexpr std::string_view Prefix = "v1:";
    static constexpr std::size_t NonceSize = 12;
    static constexpr std::size_t TagSize = 16;

    explicit TokenCipher(IKeyStore& keys) : _keys(keys) {}

    // The stored form; "" for "". When no key can be had or the cipher fails, logs an error and gives ""
    // (nothing is stored rather than the plain text).
    std::string Encrypt(std::string_view text, std::string_view context) const;

    // The text; "" for "". None, with an error line that leaves the text out, when the stored form is
    // malformed, was changed, belongs to another context or another key. No plaintext is given out
    // before the tag has been checked.
    std::optional<std::string> Decrypt(std::string_view stored, std::string_view context) const;

private:
    IKeyStore& _keys;
};

} // namespace Engine::Crypto
