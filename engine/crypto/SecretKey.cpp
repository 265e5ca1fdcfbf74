/*
 * Copies, wipes and compares key bytes held inside the object.
 */
#include "engine/crypto/SecretKey.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace Engine::Crypto {

SecretKey::SecretKey(std::span<const std::uint8_t, Size> bytes) {
    std::copy(bytes.begin(), bytes.end(), _bytes.begin());
}

SecretKey& SecretKey::operator=(const SecretKey& other) {
    if (this != &other) _bytes = other._bytes;
    return *this;
}

SecretKey::~SecretKey() {
    // OPENSSL_cleanse is used because a plain memset on a dying object may be optimized away.
    OPENSSL_cleanse(_bytes.data(), _bytes.size());
}

bool operator==(const SecretKey& a, const SecretKey& b) {
    return CRYPTO_memcmp(a._bytes.data(), b._bytes.data(), SecretKey::Size) == 0;
}

} // namespace Engine::Crypto
