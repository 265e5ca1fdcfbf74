/*
 * Checks the save store, which keeps typed values in memory and in a JSON file. Open loads the
 * file into the copy, Set and Delete change only the copy, and Write puts the whole copy back into
 * the file. WriteDirect goes the other way round, changing the file and leaving the copy alone.
 * Most tests therefore open a second store, or open the same one again, to see what really reached
 * the disk. Problems with a file or an entry show up as console lines, which CaptureConsole
 * collects for counting.
 */
#include "engine/save/SaveStore.h"
#include "engine/core/Console.h"
#include "engine/json/Json.h"
#include "engine/save/AtomicFile.h"
#include "tests/engine/TempDirectory.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Engine::Console;
using Engine::Save::SaveStore;

namespace {

// Returns the raw bytes. A file that cannot be opened also reads as an empty string.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Plants file contents directly, bypassing the store, so tests can set up broken or foreign files.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Permission bits only. If stat fails, the check records it and the zeroed struct gives mode 0.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 0777;
}

// Captures the console for one test and stops at the end.
struct CaptureConsole {
    // Capturing begins at the declaration, so tests place it after the setup whose messages should
    // not be counted.
    CaptureConsole() { Console::StartCapture(); }
    ~CaptureConsole() { Console::StopCapture(); }
    // Static because the captured lines belong to the console and not to this object; it is
    // meaningful only while a capture is running.
    static std::size_t Count(Engine::LogChannel channel) {
        std::size_t n = 0;
        for (const auto& e : Console::Captured())
            n += e.channel == channel ? 1 : 0;
        return n;
    }
};

class SaveStoreTest : public ::testing::Test {
protected:
    EngineTests::TempDirectory dir;
    // Must stay below dir: members are initialised in the order of declaration, and this one uses
    // dir.
    std::filesystem::path path = SaveStore::PathIn(dir.Path());
};

} // namespace

TEST_F(SaveStoreTest, AMissingFileGivesAnEmptyCopy) {
    CaptureConsole capture;
    SaveStore store;
    store.Open(path);
    EXPECT_FALSE(store.FileExists());
    EXPECT_FALSE(store.Has("user_id"));
    EXPECT_EQ(store.Get<std::string>("user_id"), std::nullopt);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(Console::Captured().empty()); // a missing key or file is not worth a line
}

TEST_F(SaveStoreTest, SavedValuesSurviveReopenInFirstInsertionOrder) {
    {
        SaveStore store;
        store.Open(path);
        store.Set<std::int32_t>("__InitData__", 1);
        store.Set("user-access-token", "v1:abc");
        store.Set("move_to_games_list", true);
        store.Set("music_volume", 0.1f);
        store.Set("empty", std::string());
        store.Set("name", "سلام");
        store.Set("user-access-token", "v1:def"); // keeps its place
        ASSERT_TRUE(store.Write());
    }
    // The file is compact JSON in which every entry carries its type beside its value. The float
    // is written as the short 0.1 and not as its widened double, 0.10000000149..., and still reads
    // back as exactly 0.1f. The token shows its second value in its first position.
    EXPECT_EQ(ReadText(path), R"({"__InitData__":{"type":"int","value":1},)"
                              R"("user-access-token":{"type":"string","value":"v1:def"},)"
                              R"("move_to_games_list":{"type":"bool","value":true},)"
                              R"("music_volume":{"type":"float","value":0.1},)"
                              R"("empty":{"type":"string","value":""},)"
                              R"("name":{"type":"string","value":"سلام"}})");
    EXPECT_EQ(ModeOf(path), 0600u);

    // A fresh store has nothing in memory, so these values can come only from the file.
    SaveStore again;
    again.Open(path);
    EXPECT_TRUE(again.FileExists());
    EXPECT_EQ(again.Get<std::int32_t>("__InitData__"), 1);
    EXPECT_EQ(again.Get<std::string>("user-access-token"), "v1:def");
    EXPECT_EQ(again.Get<bool>("move_to_games_list"), true);
    EXPECT_EQ(again.Get<float>("music_volume"), 0.1f);
    // Has is what tells a stored empty string from a missing key.
    EXPECT_TRUE(again.Has("empty"));
    EXPECT_EQ(again.Get<std::string>("empty"), "");
    EXPECT_EQ(again.Get<std::string>("name"), "سلام");
    EXPECT_EQ(again.Keys(),
              (std::vector<std::string>{"__InitData__", "user-access-token", "move_to_games_list",
                                        "music_volume", "empty", "name"}));
}

TEST_F(SaveStoreTest, ValuesAtTheEdgesRoundTrip) {
    SaveStore store;
    store.Open(path);
    store.Set<std::int32_t>("min", INT32_MIN);
    store.Set<std::int32_t>("max", INT32_MAX);
    store.Set("fmax", FLT_MAX);
    // The smallest positive float, a subnormal. Too few digits or a flush to zero on the way would
    // lose it.
    store.Set("ftiny", FLT_TRUE_MIN);
    store.Set("fneg", -1.5f);
    // A quote, a backslash and a newline all need escaping in JSON, so this covers both writing
    // and reading the escapes.
    store.Set("quote", "a\"b\\c\n");
    ASSERT_TRUE(store.Write());
    SaveStore again;
    again.Open(path);
    EXPECT_EQ(again.Get<std::int32_t>("min"), INT32_MIN);
    EXPECT_EQ(again.Get<std::int32_t>("max"), INT32_MAX);
    EXPECT_EQ(again.Get<float>("fmax"), FLT_MAX);
    EXPECT_EQ(again.Get<float>("ftiny"), FLT_TRUE_MIN);
    EXPECT_EQ(again.Get<float>("fneg"), -1.5f);
    EXPECT_EQ(again.Get<std::string>("quote"), "a\"b\\c\n");
}

TEST_F(SaveStoreTest, AKeyOfAnotherTypeReadsAsNoneWithAWarning) {
    SaveStore store;
    store.Open(path);
    store.Set("flag", true);
    store.Set("volume", 1.0f);
    store.Set<std::int32_t>("count", 1);
    CaptureConsole capture;
    // Each of these three reads asks for the wrong type, gets nothing and logs one warning. Stored
    // values are not converted, not even int 1 to a float.
    EXPECT_EQ(store.Get<std::string>("flag"), std::nullopt);
    EXPECT_EQ(store.Get<float>("count"), std::nullopt); // no conversion between number types either
    EXPECT_EQ(store.Get<std::int32_t>("volume"), std::nullopt);
    EXPECT_EQ(CaptureConsole::Count(Engine::LogChannel::Warning), 3u);
    EXPECT_TRUE(Console::CapturedContains(R"(key "flag" holds a bool, not a string)"));
    // A read of the wrong type leaves the entry where it was.
    EXPECT_TRUE(store.Has("flag"));

    // Set with another type replaces the entry in place.
    store.Set("flag", "text");
    EXPECT_EQ(store.Get<std::string>("flag"), "text");
    EXPECT_EQ(store.Keys().front(), "flag");
}

TEST_F(SaveStoreTest, NonFiniteFloatsAreRefused) {
    SaveStore store;
    store.Open(path);
    store.Set("volume", 0.5f);
    CaptureConsole capture;
    // JSON has no way to write NaN or infinity, so Set refuses them with a warning. The old 0.5
    // stays, and a key that did not exist is not created.
    store.Set("volume", std::numeric_limits<float>::quiet_NaN());
    store.Set("other", std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.Get<float>("volume"), 0.5f);
    EXPECT_FALSE(store.Has("other"));
    EXPECT_EQ(CaptureConsole::Count(Engine::LogChannel::Warning), 2u);
}

TEST_F(SaveStoreTest, DeleteChangesTheFileOnlyAtTheNextWrite) {
    SaveStore store;
    store.Open(path);
    store.Set("a", "1");
    store.Set("last_chat_user", "friend");
    store.Set("b", "2");
    ASSERT_TRUE(store.Write());

    // Delete returns whether the key was there, so the second call gives false.
    EXPECT_TRUE(store.Delete("last_chat_user"));
    EXPECT_FALSE(store.Delete("last_chat_user"));
    EXPECT_FALSE(store.Has("last_chat_user"));
    {
        SaveStore restarted; // a restart without a write still finds the key
        restarted.Open(path);
        EXPECT_EQ(restarted.Get<std::string>("last_chat_user"), "friend");
    }
    // Only this write takes the key out of the file; the store opened next confirms it.
    ASSERT_TRUE(store.Write());
    SaveStore restarted;
    restarted.Open(path);
    EXPECT_FALSE(restarted.Has("last_chat_user"));
    // Set again after a delete: the key goes last.
    store.Set("last_chat_user", "x");
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "b", "last_chat_user"}));
}

TEST_F(SaveStoreTest, WriteDirectWritesTheFileButNotTheCopy) {
    SaveStore store;
    store.Open(path);
    ASSERT_FALSE(store.FileExists());
    ASSERT_TRUE(store.WriteDirect<std::int32_t>("__InitData__", 1));
    EXPECT_TRUE(store.FileExists());
    EXPECT_FALSE(store.Has("__InitData__")); // the copy follows only at the next Open
    EXPECT_EQ(ModeOf(path), 0600u);

    store.Open(path);
    EXPECT_EQ(store.Get<std::int32_t>("__InitData__"), 1);

    // An unsaved change stays out of the file; keys already in the file are kept.
    store.Set("pending", "p");
    // Adds to what is in the file, not to the copy. The file ends up with its old key and
    // "direct", while "pending", set only in memory, is left out.
    ASSERT_TRUE(store.WriteDirect("direct", "d"));
    EXPECT_EQ(ReadText(path),
              R"({"__InitData__":{"type":"int","value":1},"direct":{"type":"string","value":"d"}})");
    EXPECT_TRUE(store.Has("pending"));
    EXPECT_FALSE(store.Has("direct"));
    // Open drops the unsaved change and follows the file.
    store.Open(path);
    EXPECT_FALSE(store.Has("pending"));
    EXPECT_EQ(store.Get<std::string>("direct"), "d");
}

TEST_F(SaveStoreTest, ACorruptFileIsKeptAsideAndANewOneWorks) {
    // The inner object is closed but the outer brace is missing, so the text as a whole does not
    // parse.
    const std::string broken = R"({"user_id":{"type":"string","value":"abc"})"; // cut short
    WriteText(path, broken);
    const auto aside = dir / "save.json.corrupt";
    {
        CaptureConsole capture;
        SaveStore store;
        store.Open(path);
        EXPECT_FALSE(store.Has("user_id"));
        // Opening moved the broken file away, so nothing is left at the original path until the
        // next write.
        EXPECT_FALSE(store.FileExists());
        ASSERT_EQ(CaptureConsole::Count(Engine::LogChannel::Error), 1u);
        const std::string line = Console::Captured().at(0).message;
        // The error has to name both paths, so that a reader of the log can find the kept copy.
        EXPECT_NE(line.find(path.string()), std::string::npos) << line;
        EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
        EXPECT_EQ(ReadText(aside), broken);

        store.Set("user_id", "new");
        ASSERT_TRUE(store.Write());
    }
    SaveStore reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.Get<std::string>("user_id"), "new");

    // A second corrupt file does not replace the first kept copy.
    const char* others[] = {"", "[1,2]", "\"text\"", "{\"a\":", "\xff\xfe"};
    // The first broken file already took the name without a number, so these five get .1 to .5.
    int n = 1;
    for (const char* text : others) {
        SCOPED_TRACE(text);
        WriteText(path, text);
        CaptureConsole capture;
        SaveStore store;
        store.Open(path);
        EXPECT_TRUE(store.Keys().empty());
        auto numbered = dir / fmt::format("save.json.corrupt.{}", n++);
        EXPECT_EQ(ReadText(numbered), text);
        EXPECT_TRUE(Console::CapturedContains(numbered.string()));
    }
    // Five more corrupt files later, the first kept copy is still unchanged.
    EXPECT_EQ(ReadText(aside), broken);
}

TEST_F(SaveStoreTest, MalformedEntriesAreSkippedWithAWarning) {
    // Of eleven entries, three are usable. Among the others, "d" exceeds the int32 maximum of
    // 2147483647, "i" exceeds the float range of about 3.4e38, and "j" has a fraction. "f" is
    // accepted because a whole number is a valid float, and "e" because an extra member is
    // ignored.
    WriteText(
        path,
        R"({"a":{"type":"int","value":"x"},"b":5,"c":{"type":"long","value":1},)"
        R"("d":{"type":"int","value":3000000000},"e":{"type":"string","value":"ok","extra":1},)"
        R"("f":{"type":"float","value":1},"g":{"value":true},"h":{"type":"bool"},)"
        R"("i":{"type":"float","value":1e300},"j":{"type":"int","value":2.5},"k":{"type":"bool","value":false}})");
    CaptureConsole capture;
    SaveStore store;
    store.Open(path);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"e", "f", "k"}));
    EXPECT_EQ(store.Get<std::string>("e"), "ok");
    EXPECT_EQ(store.Get<float>("f"), 1.0f);
    EXPECT_EQ(store.Get<bool>("k"), false);
    // One warning for each skipped entry: 11 - 3 = 8.
    EXPECT_EQ(CaptureConsole::Count(Engine::LogChannel::Warning), 8u);
    EXPECT_TRUE(Console::CapturedContains(R"(skipped entry "c")"));
    EXPECT_FALSE(std::filesystem::exists(dir / "save.json.corrupt")); // the file itself was fine

    // Writing saves only what was loaded, so the skipped entries and the extra member of "e"
    // disappear from the file. "f" comes back as 1.0.
    ASSERT_TRUE(store.Write());
    EXPECT_EQ(ReadText(path), R"({"e":{"type":"string","value":"ok"},"f":{"type":"float","value":1.0},)"
                              R"("k":{"type":"bool","value":false}})");
}

TEST_F(SaveStoreTest, AStrayTemporaryFileFromAnInterruptedWriteIsHarmless) {
    {
        SaveStore store;
        store.Open(path);
        store.Set("user_id", "u1");
        ASSERT_TRUE(store.Write());
    }
    // A writer that died half way left its temporary file behind; another one is still writing.
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    // The child must be reaped before its id counts as dead; until then the system still lists the
    // process.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string prefix = Engine::Save::AtomicFile::TempPrefixFor(path).string();
    // The process id in the name decides the fate of each file: the ended child's goes, this
    // test's own process still runs, so its file stays.
    const std::filesystem::path stale = prefix + std::to_string(dead) + "-a1b2c3";
    const std::filesystem::path live = prefix + std::to_string(::getpid()) + "-d4e5f6";
    WriteText(stale, R"({"user_id":{"type":"str)");
    WriteText(live, R"({"user_id":{"type":"string","value":"other"}})");

    CaptureConsole capture;
    SaveStore store;
    store.Open(path);
    // The value comes from the real save file. Neither temporary file is read, though one holds a
    // complete entry for the same key.
    EXPECT_EQ(store.Get<std::string>("user_id"), "u1");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live)); // its writer still runs
    store.Set("user_id", "u2");
    ASSERT_TRUE(store.Write());
    // Removing the leftover and writing next to the live one are routine, so neither logs
    // anything.
    EXPECT_TRUE(Console::Captured().empty());
    store.Open(path);
    EXPECT_EQ(store.Get<std::string>("user_id"), "u2");
}

TEST_F(SaveStoreTest, TheFileIsPrivateWhateverItWasBefore) {
    // An empty object is a valid save file, so Open accepts it and does not move it aside.
    WriteText(path, "{}");
    ::chmod(path.c_str(), 0644);
    SaveStore store;
    store.Open(path);
    store.Set("a", true);
    ASSERT_TRUE(store.Write());
    // Had the write kept the mode of the file it replaced, this would still be 0644.
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST_F(SaveStoreTest, AFolderIsMadeWhenMissingAndFailuresAreReported) {
    SaveStore nested;
    // Two levels of folders are missing here, and writing has to succeed all the same.
    nested.Open(dir / "deeper" / "data" / "save.json");
    nested.Set("a", true);
    EXPECT_TRUE(nested.Write());

    WriteText(dir / "plainfile", "x");
    CaptureConsole capture;
    SaveStore store;
    // A regular file stands where the folder would have to be, so creating the folder fails
    // whatever the user's permissions are.
    store.Open(dir / "plainfile" / "save.json"); // its folder cannot exist
    store.Set("a", true);
    EXPECT_FALSE(store.Write());
    EXPECT_FALSE(store.WriteDirect("b", false));
    // Two failed writes, two errors in all; opening a path that cannot exist adds none.
    EXPECT_EQ(CaptureConsole::Count(Engine::LogChannel::Error), 2u);

    // A store that was never opened has no path to write to, so Write returns false.
    SaveStore unopened;
    unopened.Set("a", true);
    EXPECT_FALSE(unopened.Write());
}
