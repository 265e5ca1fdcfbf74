/*
 * Keeps a key in a private file and gives it out on request. GetOrCreateKey first has
 * PrepareFolder check the folder, then lets the result of ReadKey decide: return the key, give up,
 * replace the file, or create one that must not exist yet. CreateKey reports losing a race apart
 * from other failures, so that the winner's key can be read on a second pass. Raw key bytes pass
 * through stack arrays, which are wiped once a SecretKey holds them or the attempt has failed.
 */
#include "engine/crypto/FileKeyStore.h"
#include "engine/core/Console.h"
#include "engine/save/AtomicFile.h"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine::Crypto {
namespace {

constexpr unsigned KeyFileMode = 0600;
constexpr mode_t KeysFolderMode = 0700;

// The name becomes part of a path, so a '/' could lead out of the keys folder, and a NUL would cut
// the path short in the C calls.
bool IsSafeFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Owns a descriptor and closes it on every return path; copying is deleted because two owners
// would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

} // namespace

FileKeyStore::FileKeyStore(std::filesystem::path dataDir, std::string appId)
    : _dataDir(std::move(dataDir)), _appId(std::move(appId)), _keysDir(_dataDir / "keys"),
      _keyPath(_keysDir / (_appId + ".key")) {}

bool FileKeyStore::PrepareFolder() {
    if (!IsSafeFileName(_appId)) {
        Console::Error(fmt::format("FileKeyStore: \"{}\" cannot name a key file", _appId));
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(_dataDir, ec);
    if (ec) {
        Console::Error(fmt::format("FileKeyStore: cannot create {}: {}", _dataDir.string(), ec.message()));
        return false;
    }
    // An existing entry is accepted for now, since the check below decides whether it really is a
    // folder.
    if (::mkdir(_keysDir.c_str(), KeysFolderMode) != 0 && errno != EEXIST) {
        Console::Error(
            fmt::format("FileKeyStore: cannot create {}: {}", _keysDir.string(), std::strerror(errno)));
        return false;
    }
    struct stat st {};
    // lstat does not follow links, so a symbolic link named "keys" is refused even when it points
    // to a folder.
    if (::lstat(_keysDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Console::Error(fmt::format("FileKeyStore: {} is not a folder", _keysDir.string()));
        return false;
    }
    if ((st.st_mode & 0777) != KeysFolderMode) {
        // The umask may have taken bits away from a new folder; an old one may be open to others.
        if (::chmod(_keysDir.c_str(), KeysFolderMode) != 0) {
            Console::Error(fmt::format("FileKeyStore: cannot make {} private: {}", _keysDir.string(),
                                       std::strerror(errno)));
            return false;
        }
        if (st.st_mode & 077)
            Console::Warning(fmt::format("FileKeyStore: {} was open to group or others; made it private",
                                         _keysDir.string()));
    }
    return true;
}

// Sets key only when it returns Ok. Missing and Replace both lead to a new key, but Failed must
// not: an I/O or permission error may be temporary, and a new key would make everything enciphered
// with the old one unreadable.
FileKeyStore::Read FileKeyStore::ReadKey(std::optional<SecretKey>& key) {
    // With O_NOFOLLOW, opening a symbolic link as the last path component fails with ELOOP, which
    // is handled below.
    Fd fd(::open(_keyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return Read::Missing;
        if (errno == ELOOP) {
            Console::Warning(
                fmt::format("FileKeyStore: key file {} is a symbolic link; replacing it with a new key",
                            _keyPath.string()));
            return Read::Replace;
        }
        Console::Error(
            fmt::format("FileKeyStore: cannot open {}: {}", _keyPath.string(), std::strerror(errno)));
        return Read::Failed;
    }
    struct stat st {};
    // fstat asks about the open descriptor, so the type, mode and size checked here belong to the
    // very file that is read, even if the path is replaced meanwhile.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Console::Error(fmt::format("FileKeyStore: {} is not a regular file", _keyPath.string()));
        return Read::Failed;
    }
    if (st.st_mode & 077) {
        Console::Warning(
            fmt::format("FileKeyStore: key file {} can be read by group or others; replacing it with a "
                        "new key (saved sign-in is lost)",
                        _keyPath.string()));
        return Read::Replace;
    }
    if (st.st_size != static_cast<off_t>(SecretKey::Size)) {
        Console::Warning(
            fmt::format("FileKeyStore: key file {} holds {} bytes, not {}; replacing it with a new key",
                        _keyPath.string(), static_cast<long long>(st.st_size), SecretKey::Size));
        return Read::Replace;
    }
    std::array<std::uint8_t, SecretKey::Size> bytes{};
    std::size_t got = 0;
    // read may return fewer bytes than asked or be interrupted by a signal, so it repeats until
    // the array is full; 0 means the file ended early, and got then falls short.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got != bytes.size()) {
        OPENSSL_cleanse(bytes.data(), bytes.size());
        Console::Error(fmt::format("FileKeyStore: cannot read {}", _keyPath.string()));
        return Read::Failed;
    }
    key.emplace(bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return Read::Ok;
}

// With replaceExisting false, a file already in place is left alone and alreadyExists becomes
// true; an empty result with alreadyExists false means a real failure.
std::optional<SecretKey> FileKeyStore::CreateKey(bool replaceExisting, bool& alreadyExists) {
    alreadyExists = false;
    std::array<std::uint8_t, SecretKey::Size> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        Console::Error("FileKeyStore: the random generator failed; no key");
        return std::nullopt;
    }
    std::string error;
    auto result = Save::AtomicFile::Write(
        _keyPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), KeyFileMode,
        replaceExisting, error);
    std::optional<SecretKey> key;
    // The key is given out only once it has been written; otherwise values could be enciphered
    // with a key that no later call can find.
    if (result == Save::AtomicFile::Result::Written) key.emplace(bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (result == Save::AtomicFile::Result::AlreadyExists) alreadyExists = true;
    if (result == Save::AtomicFile::Result::Failed)
        Console::Error(fmt::format("FileKeyStore: cannot write the key file: {}", error));
    return key;
}

std::optional<SecretKey> FileKeyStore::GetOrCreateKey() {
    if (!PrepareFolder()) return std::nullopt;
    Save::AtomicFile::RemoveStaleTemporaries(_keyPath);
    // Twice at most: when another process publishes its key between our read and our write, read that.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<SecretKey> key;
        switch (ReadKey(key)) {
        case Read::Ok:
            return key;
        case Read::Failed:
            return std::nullopt;
        case Read::Replace: {
            bool exists = false;
            return CreateKey(true, exists);
        }
        case Read::Missing: {
            bool exists = false;
            key = CreateKey(false, exists);
            // Returns the new key, or nothing after a real failure. Only when another process got
            // there first does the loop go round to read that key.
            if (key || !exists) return key;
            break;
        }
        }
    }
    Console::Error(fmt::format("FileKeyStore: cannot settle on a key in {}", _keyPath.string()));
    return std::nullopt;
}

} // namespace Engine::Crypto
