#include "engine/crypto/FileKeyStore.h"
#include "engine/core/Console.h"
#include "engine/crypto/TokenCipher.h"
#include "tests/engine/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Engine::Console;
using Engine::Crypto::FileKeyStore;
using Engine::Crypto::SecretKey;
using Engine::Crypto::TokenCipher;

namespace {

const char* const AppId = "com.boardgames.client";

unsigned ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    ::chmod(path.c_str(), mode);
}

struct CaptureConsole {
    CaptureConsole() { Console::StartCapture(); }
    ~CaptureConsole() { Console::StopCapture(); }
    static std::size_t Count(Engine::LogChannel channel) {
        std::size_t n = 0;
        for (const auto& e : Console::Captured())
            n += e.channel == channel ? 1 : 0;
        return n;
    }
};

// Sets the umask for one test.
struct ScopedUmask {
    explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old); }
    mode_t old;
};

class FileKeyStoreTest : public ::testing::Test {
protected:
    EngineTests::TempDirectory dir;
    std::filesystem::path data = dir / "data";
    std::filesystem::path keyPath = data / "keys" / "com.boardgames.client.key";
};

} // namespace

TEST_F(FileKeyStoreTest, MakesAPrivateKeyOnceAndKeepsIt) {
    CaptureConsole capture;
    FileKeyStore store(data, AppId);
    EXPECT_EQ(store.KeyPath(), keyPath);
    auto key = store.GetOrCreateKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(ModeOf(data / "keys"), 0700u);
    EXPECT_EQ(ModeOf(keyPath), 0600u);
    const std::string bytes = ReadText(keyPath);
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), key->Data(), key->Data() + 32,
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    EXPECT_FALSE(*key == SecretKey{});

    EXPECT_EQ(store.GetOrCreateKey(), key);
    FileKeyStore restarted(data, AppId);
    EXPECT_EQ(restarted.GetOrCreateKey(), key);
    EXPECT_EQ(ReadText(keyPath), bytes);
    // Nothing but the key file in the folder, and nothing logged.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "keys"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(Console::Captured().empty());
}

TEST_F(FileKeyStoreTest, ModesDoNotDependOnTheUmask) {
    for (mode_t mask : {mode_t{0}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        EngineTests::TempDirectory other;
        std::filesystem::create_directories(other / "data"); // the data folder is not the key store's
        ScopedUmask scoped(mask);
        FileKeyStore store(other / "data", AppId);
        ASSERT_TRUE(store.GetOrCreateKey());
        EXPECT_EQ(ModeOf(other / "data" / "keys"), 0700u);
        EXPECT_EQ(ModeOf(store.KeyPath()), 0600u);
    }
}

TEST_F(FileKeyStoreTest, AKeyFileOthersCanReadIsReplacedWithAWarning) {
    for (mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0660}, mode_t{0644}}) {
        SCOPED_TRACE(mode);
        FileKeyStore store(data, AppId);
        auto old = store.GetOrCreateKey();
        ASSERT_TRUE(old);
        TokenCipher cipher(store);
        auto token = cipher.Encrypt("token", "user-access-token");
        ::chmod(keyPath.c_str(), mode);

        CaptureConsole capture;
        auto replaced = store.GetOrCreateKey();
        ASSERT_TRUE(replaced);
        EXPECT_FALSE(*replaced == *old);
        EXPECT_EQ(ModeOf(keyPath), 0600u);
        EXPECT_EQ(CaptureConsole::Count(Engine::LogChannel::Warning), 1u);
        EXPECT_TRUE(Console::CapturedContains("can be read by group or others"));
        // Values of the old key are gone: the player signs in again.
        EXPECT_EQ(cipher.Decrypt(token, "user-access-token"), std::nullopt);
        EXPECT_EQ(store.GetOrCreateKey(), replaced);
    }
}

TEST_F(FileKeyStoreTest, AKeyFileOfTheWrongSizeIsReplaced) {
    std::filesystem::create_directories(data / "keys");
    ::chmod((data / "keys").c_str(), 0700);
    for (std::size_t size : {std::size_t{0}, std::size_t{16}, std::size_t{31}, std::size_t{33}}) {
        SCOPED_TRACE(size);
        WriteText(keyPath, std::string(size, 'k'), 0600);
        CaptureConsole capture;
        FileKeyStore store(data, AppId);
        auto key = store.GetOrCreateKey();
        ASSERT_TRUE(key);
        EXPECT_EQ(ReadText(keyPath).size(), 32u);
        EXPECT_EQ(CaptureConsole::Count(Engine::LogChannel::Warning), 1u);
    }
}

TEST_F(FileKeyStoreTest, ASymbolicLinkIsReplacedAndItsTargetLeftAlone) {
    std::filesystem::create_directories(data / "keys");
    ::chmod((data / "keys").c_str(), 0700);
    const auto target = dir / "elsewhere.key";
    WriteText(target, std::string(32, 't'), 0600);
    std::filesystem::create_symlink(target, keyPath);
    CaptureConsole capture;
    FileKeyStore store(data, AppId);
    auto key = store.GetOrCreateKey();
    ASSERT_TRUE(key);
    EXPECT_FALSE(std::filesystem::is_symlink(keyPath));
    EXPECT_EQ(ReadText(target), std::string(32, 't'));
    EXPECT_EQ(CaptureConsole::Count(Engine::LogChannel::Warning), 1u);
}

TEST_F(FileKeyStoreTest, AKeysFolderOpenToOthersIsMadePrivate) {
    std::filesystem::create_directories(data / "keys");
    ::chmod((data / "keys").c_str(), 0755);
    CaptureConsole capture;
    FileKeyStore store(data, AppId);
    ASSERT_TRUE(store.GetOrCreateKey());
    EXPECT_EQ(ModeOf(data / "keys"), 0700u);
    EXPECT_EQ(CaptureConsole::Count(Engine::LogChannel::Warning), 1u);
}

TEST_F(FileKeyStoreTest, FailuresGiveNoKeyAndAnError) {
    CaptureConsole capture;
    for (const char* id : {"", ".", "..", "a/b"}) {
        FileKeyStore store(data, id);
        EXPECT_EQ(store.GetOrCreateKey(), std::nullopt) << id;
    }
    std::filesystem::create_directories(data);
    WriteText(data / "keys", "a file where the folder should be", 0600);
    FileKeyStore store(data, AppId);
    EXPECT_EQ(store.GetOrCreateKey(), std::nullopt);
    EXPECT_EQ(CaptureConsole::Count(Engine::LogChannel::Error), 5u);

    // The cipher stores nothing rather than the plain text.
    TokenCipher cipher(store);
    EXPECT_EQ(cipher.Encrypt("token", "user-access-token"), "");
}

TEST_F(FileKeyStoreTest, EmptyTextsNeedNoKey) {
    FileKeyStore store(data, AppId);
    TokenCipher cipher(store);
    EXPECT_EQ(cipher.Encrypt("", "user-access-token"), "");
    EXPECT_EQ(cipher.Decrypt("", "user-access-token"), "");
    EXPECT_FALSE(std::filesystem::exists(keyPath));
}

TEST_F(FileKeyStoreTest, ProcessesStartingTogetherAgreeOnOneKey) {
    constexpr int Children = 6;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The children wait on a second pipe so that they all start at once.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < Children; ++i) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            ::close(go[1]);
            char b;
            if (::read(go[0], &b, 1) < 0) ::_exit(2);
            FileKeyStore store(data, AppId);
            auto key = store.GetOrCreateKey();
            if (!key) ::_exit(3);
            if (::write(fds[1], key->Data(), SecretKey::Size) != static_cast<ssize_t>(SecretKey::Size))
                ::_exit(4);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(fds[1]);
    ::close(go[0]);
    ::close(go[1]); // end of file: every child goes
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string all;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ASSERT_EQ(all.size(), Children * SecretKey::Size);
    const std::string onDisk = ReadText(keyPath);
    for (int i = 0; i < Children; ++i)
        EXPECT_EQ(all.substr(i * SecretKey::Size, SecretKey::Size), onDisk) << i;
}

TEST_F(FileKeyStoreTest, TokensDecipherAfterARestart) {
    std::string stored;
    {
        FileKeyStore store(data, AppId);
        TokenCipher cipher(store);
        stored = cipher.Encrypt("refresh", "user-refresh-token");
    }
    FileKeyStore store(data, AppId);
    TokenCipher cipher(store);
    EXPECT_EQ(cipher.Decrypt(stored, "user-refresh-token"), "refresh");
}
