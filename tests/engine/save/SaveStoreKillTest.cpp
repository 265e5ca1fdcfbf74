#include "engine/core/Console.h"
#include "engine/save/SaveStore.h"
#include "tests/engine/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using Engine::Save::SaveStore;

namespace {

std::string Blob(std::int32_t i) {
    return std::string(8192, static_cast<char>('a' + i % 26)) + std::to_string(i);
}

// Runs in the forked child: writes the store again and again, one byte down the pipe after each write,
// until it is killed.
[[noreturn]] void WriteForever(const std::filesystem::path& path, std::int32_t first, int pipeFd) {
    SaveStore store;
    store.Open(path);
    for (std::int32_t i = first;; ++i) {
        store.Set("counter", i);
        store.Set("blob", Blob(i));
        if (!store.Write()) ::_exit(2);
        char done = 1;
        if (::write(pipeFd, &done, 1) != 1) ::_exit(3);
    }
}

} // namespace

// A child process writes the save file in a loop and is killed with SIGKILL at an arbitrary point of a
// write; every time, the file must load with a complete, consistent state at least as new as the last
// write the child reported done.
TEST(SaveStoreKill, AWriteKilledAtAnyMomentLeavesAFileThatLoads) {
    EngineTests::TempDirectory dir;
    const auto path = SaveStore::PathIn(dir.Path());
    std::mt19937 random(20240301);
    std::uniform_int_distribution<int> writesBeforeKill(1, 25);
    std::int32_t last = 0;

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int wanted = writesBeforeKill(random);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            WriteForever(path, last + 1, fds[1]);
        }
        ::close(fds[1]);
        int reported = 0;
        while (reported < wanted) {
            char b;
            ssize_t n = ::read(fds[0], &b, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            ++reported;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(fds[0]);
        ASSERT_EQ(reported, wanted) << "the writer stopped by itself, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status));

        Engine::Console::StartCapture();
        SaveStore store;
        store.Open(path);
        auto errors = Engine::Console::Captured();
        Engine::Console::StopCapture();
        EXPECT_TRUE(errors.empty()) << errors.front().message;
        auto counter = store.Get<std::int32_t>("counter");
        ASSERT_TRUE(counter.has_value());
        EXPECT_GE(*counter, last + wanted);
        EXPECT_EQ(store.Get<std::string>("blob"), Blob(*counter)); // never a mix of two writes
        EXPECT_FALSE(std::filesystem::exists(dir / "save.json.corrupt"));
        last = *counter;
    }

    // The parent can go on writing over whatever the last kill left behind, and opening cleared the
    // temporary files of the killed writers.
    SaveStore store;
    store.Open(path);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("save.json.tmp-"), std::string::npos) << entry.path();
    store.Set("after", true);
    EXPECT_TRUE(store.Write());
    store.Open(path);
    EXPECT_EQ(store.Get<bool>("after"), true);
}
