// The key file as the disk hands it back (any bytes, either mode), then a stored token deciphered with the
// key that came of it.
#include "engine/crypto/FileKeyStore.h"
#include "engine/crypto/TokenCipher.h"
#include "fuzz/support/FuzzSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("boardgames-fuzz-key-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    Fuzz::Input in(data, size);
    const std::uint8_t choice = in.Byte();
    // The key file's bytes, then (after a NUL) a stored token.
    std::string_view rest = in.Rest();
    const auto cut = rest.find('\0');
    const std::string_view keyBytes = rest.substr(0, cut);
    const std::string_view stored = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

    fs::remove_all(Folder());
    Engine::Crypto::FileKeyStore keys(Folder(), "com.boardgames.fuzz");
    if (!(choice & 1)) {
        fs::create_directories(keys.KeyPath().parent_path());
        fs::permissions(keys.KeyPath().parent_path(), fs::perms::owner_all);
        {
            std::ofstream out(keys.KeyPath(), std::ios::binary);
            out.write(keyBytes.data(), static_cast<std::streamsize>(keyBytes.size()));
        }
        fs::permissions(keys.KeyPath(), (choice & 2) ? fs::perms::owner_read | fs::perms::owner_write |
                                                           fs::perms::group_read | fs::perms::others_read
                                                     : fs::perms::owner_read | fs::perms::owner_write);
    }
    auto key = keys.GetOrCreateKey();
    FUZZ_CHECK(key.has_value());
    FUZZ_CHECK(fs::file_size(keys.KeyPath()) == 32);
    // The key read back is the one the file now holds.
    auto second = keys.GetOrCreateKey();
    FUZZ_CHECK(second.has_value() && *second == *key);
    // A well-formed private key file is used as it is.
    if (!(choice & 3) && keyBytes.size() == 32)
        FUZZ_CHECK(std::equal(keyBytes.begin(), keyBytes.end(), key->Data(),
                              [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));

    Engine::Crypto::TokenCipher cipher(keys);
    (void)cipher.Decrypt(stored, "user-access-token");
    const std::string token(stored.substr(0, 64));
    auto roundTrip = cipher.Decrypt(cipher.Encrypt(token, "user-access-token"), "user-access-token");
    FUZZ_CHECK(roundTrip == std::optional<std::string>(token));
    return 0;
}
