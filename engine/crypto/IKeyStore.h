#pragma once
#include "engine/crypto/SecretKey.h"

#include <optional>

namespace Engine::Crypto {

// Gives the application's 32-byte key, made on first use.
class IKeyStore {
public:
    virtual ~IKeyStore() = default;
    // None (with an error line) when the key can be neither read nor made.
    virtual std::optional<SecretKey> GetOrCreateKey() = 0;
};

} // namespace Engine::Crypto
