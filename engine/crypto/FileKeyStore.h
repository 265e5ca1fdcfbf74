#pragma once
#include "engine/crypto/IKeyStore.h"

#include <filesystem>
#include <string>

namespace Engine::Crypto {

// The application's key in "<data-dir>/keys/<app id>.key": 32 random bytes (OpenSSL's generator), mode
// 0600, in a folder of mode 0700. Made once: written to a temporary file, fsynced, and published only if
// no key file exists yet, so two processes starting together agree on one key. A key file that group or
// others can read, or that does not hold exactly 32 bytes, is replaced by a new key with a warning
// (values enciphered with the old key no longer decipher, so the player signs in again). The key is read
// from the file on every call and not kept in memory.
class FileKeyStore : public IKeyStore {
public:
    FileKeyStore(std::filesystem::path dataDir, std::string appId);

    std::optional<SecretKey> GetOrCreateKey() override;
    const std::filesystem::path& KeyPath() const { return _keyPath; }

private:
    enum class Read { Ok, Missing, Replace, Failed };
    Read ReadKey(std::optional<SecretKey>& key);
    std::optional<SecretKey> CreateKey(bool replaceExisting, bool& alreadyExists);
    bool PrepareFolder();

    std::filesystem::path _dataDir;
    std::string _appId;
    std::filesystem::path _keysDir;
    std::filesystem::path _keyPath;
};

} // namespace Engine::Crypto
