#pragma once
#include "engine/crypto/IKeyStore.h"

#include <optional>

namespace Engine::Crypto {

// A key store for tests: the key lives in memory, random on first use unless one is given.
class MemoryKeyStore : public IKeyStore {
public:
    MemoryKeyStore() = default;
    explicit MemoryKeyStore(const SecretKey& key) : _key(key) {}

    std::optional<SecretKey> GetOrCreateKey() override;
    // Forgets the key; the next call makes a new one.
    void Reset() { _key.reset(); }

private:
    std::optional<SecretKey> _key;
};

} // namespace Engine::Crypto
