/*
 * Checks how AtomicFile writes, reads, sets aside and cleans up files, using real files in a
 * temporary directory for each test. Write reports through a result value whether it wrote or
 * found an existing file it was told to keep, while Read and MoveAside return nothing when they
 * fail. Temporary files carry the process id of their writer in their name, and that id decides
 * which leftovers may be removed.
 */
#include "engine/save/AtomicFile.h"
#include "tests/engine/TempDirectory.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Engine::Save::AtomicFile;

namespace {

// Binary mode keeps the bytes as they are, including embedded zeros.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t FilesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

} // namespace

TEST(AtomicFile, WritesReplacesOrKeepsTheExistingFile) {
    EngineTests::TempDirectory dir;
    const auto path = dir / "f.bin";
    std::string error;
    // The length is given because a plain literal would stop at the zero byte: 3 + 1 + 3 = 7
    // bytes. The fourth argument tells whether an existing file may be replaced.
    EXPECT_EQ(AtomicFile::Write(path, std::string("one\0two", 7), 0600, false, error),
              AtomicFile::Result::Written);
    EXPECT_EQ(ReadText(path), std::string("one\0two", 7));
    EXPECT_EQ(AtomicFile::Write(path, "other", 0600, false, error), AtomicFile::Result::AlreadyExists);
    EXPECT_EQ(ReadText(path), std::string("one\0two", 7));
    EXPECT_EQ(AtomicFile::Write(path, "three", 0640, true, error), AtomicFile::Result::Written);
    EXPECT_EQ(ReadText(path), "three");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mode comes from the latest write, not from the file it replaced, which had 0600. The
    // mask drops the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(dir.Path()), 1u); // no temporary file left
    EXPECT_EQ(AtomicFile::Write(path, "", 0600, true, error), AtomicFile::Result::Written);
    EXPECT_EQ(ReadText(path), "");
}

TEST(AtomicFile, ReadTellsAMissingFileApart) {
    EngineTests::TempDirectory dir;
    bool missing = false;
    std::string error;
    EXPECT_EQ(AtomicFile::Read(dir / "none", missing, error), std::nullopt);
    EXPECT_TRUE(missing);
    // The flag is still true from the call above, so Read has to clear it itself. A path that
    // exists but cannot be read as a file does not count as missing.
    EXPECT_EQ(AtomicFile::Read(dir.Path(), missing, error), std::nullopt); // a folder
    EXPECT_FALSE(missing);
    ASSERT_EQ(AtomicFile::Write(dir / "a", "text", 0600, true, error), AtomicFile::Result::Written);
    EXPECT_EQ(AtomicFile::Read(dir / "a", missing, error), "text");
}

TEST(AtomicFile, MoveAsideNeverReplacesAKeptCopy) {
    EngineTests::TempDirectory dir;
    const auto path = dir / "save.json";
    std::string error;
    // Each round puts a new file at the same path and moves it aside. Round 0 takes the plain
    // suffix, round 1 finds it in use and gets ".1", round 2 gets ".2".
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(AtomicFile::Write(path, fmt::format("v{}", i), 0600, true, error),
                  AtomicFile::Result::Written);
        auto aside = AtomicFile::MoveAside(path, ".corrupt", error);
        ASSERT_TRUE(aside) << error;
        std::string expected = "save.json.corrupt";
        if (i > 0) expected = fmt::format("save.json.corrupt.{}", i);
        EXPECT_EQ(aside->filename().string(), expected);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(ReadText(dir / "save.json.corrupt"), "v0");
    EXPECT_EQ(ReadText(dir / "save.json.corrupt.1"), "v1");
    EXPECT_EQ(ReadText(dir / "save.json.corrupt.2"), "v2");
    EXPECT_EQ(AtomicFile::MoveAside(path, ".corrupt", error), std::nullopt); // nothing to move
}

TEST(AtomicFile, RemovesOnlyTemporariesOfDeadWriters) {
    EngineTests::TempDirectory dir;
    const auto path = dir / "save.json";
    // Gives a process id that belonged to a real process which has ended. It must be reaped first,
    // because an unreaped child still holds its id.
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    // _exit leaves the child at once, without running the test framework's cleanup a second time.
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string prefix = AtomicFile::TempPrefixFor(path).string();
    const std::string names[] = {
        prefix + std::to_string(dead) + "-aaaaaa",                             // dead writer: removed
        prefix + std::to_string(::getpid()) + "-bbbbbb",                       // live writer: kept
        prefix + "x1-cccccc",                                                  // not a process id: kept
        (dir / "other.json.tmp-").string() + std::to_string(dead) + "-dddddd", // another file's: kept
    };
    for (const auto& name : names)
        std::ofstream(name) << "x";
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(path), 1);
    EXPECT_FALSE(std::filesystem::exists(names[0]));
    // Starts at 1 because names[0] is the one that had to go.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(std::filesystem::exists(names[i])) << names[i];
}
