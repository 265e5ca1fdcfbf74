/*
 * Makes a random key on the first call and hands out copies of the same one afterwards; a failed
 * generator leaves the store empty, so the next call tries again.
 */
#include "engine/crypto/MemoryKeyStore.h"
#include "engine/core/Console.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>

namespace Engine::Crypto {

std::optional<SecretKey> MemoryKeyStore::GetOrCreateKey() {
    if (!_key) {
        std::array<std::uint8_t, SecretKey::Size> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            Console::Error("MemoryKeyStore: the random generator failed; no key");
            return std::nullopt;
        }
        _key.emplace(bytes);
        OPENSSL_cleanse(bytes.data(), bytes.size());
    }
    return _key;
}

} // namespace Engine::Crypto
