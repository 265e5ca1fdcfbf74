/*
 * Checks a key-value save store through its static calls, against the JSON file it keeps on disk.
 * The fixture drops the store's state before and after each test, and Restart() does the same in
 * the middle of one, so values read afterwards have to come from the file. The cases run from
 * first use and typed defaults to a truncated file and a process killed during a write.
 */
#include "foundation/SaveManager.h"
#include "engine/json/Json.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
struct SaveManagerTest : ::testing::Test {
    Engine::Testing::TestEngine engine;
    void SetUp() override { SaveManager::ResetForRestart(); }
    void TearDown() override { SaveManager::ResetForRestart(); }
    void Restart() {
        engine.Restart();
        SaveManager::ResetForRestart();
    }
    static Engine::Json::Value FileJson() {
        std::ifstream in(SaveManager::FilePath());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return Engine::Json::Parse(text);
    }
};
} // namespace

TEST_F(SaveManagerTest, FirstUseCreatesTheFileWithInitData) {
    EXPECT_FALSE(fs::exists(SaveManager::FilePath()));
    // HasKey is the first access to the store, and even a lookup that finds nothing has to create
    // the file.
    EXPECT_FALSE(SaveManager::HasKey("user_id"));
    ASSERT_TRUE(fs::exists(SaveManager::FilePath()));
    EXPECT_EQ(SaveManager::Get<int32_t>("__InitData__"), 1);
    auto j = FileJson();
    EXPECT_EQ(j["__InitData__"]["value"], 1);
}

TEST_F(SaveManagerTest, AbsentKeysGiveDefaultsAndEmptyTextCounts) {
    EXPECT_EQ(SaveManager::Get<float>("music_volume"), 0.0f);
    EXPECT_EQ(SaveManager::Get<bool>("move_to_games_list"), false);
    EXPECT_EQ(SaveManager::Get<std::string>("user-access-token"), "");
    // Storing an empty string makes the key present, so only HasKey can tell it from an absent
    // key; Get returns "" for both.
    SaveManager::Set<std::string>("user-access-token", "");
    EXPECT_TRUE(SaveManager::HasKey("user-access-token"));
    EXPECT_EQ(SaveManager::Get<std::string>("user-access-token"), "");
}

TEST_F(SaveManagerTest, ValuesSurviveARestartAndRemoveWaitsForTheNextSet) {
    SaveManager::Set<std::string>("user_id", "u-42");
    SaveManager::Set<bool>("is_friendly_match", true);
    SaveManager::Set<float>("music_volume", 0.25f);
    SaveManager::Set<std::string>("last_chat_user", "sara");
    // Remove changes the state in memory only. No Set follows it before the restart, so the key
    // comes back from the file.
    SaveManager::Remove("last_chat_user");
    EXPECT_FALSE(SaveManager::HasKey("last_chat_user"));
    Restart();
    EXPECT_EQ(SaveManager::Get<std::string>("user_id"), "u-42");
    EXPECT_TRUE(SaveManager::Get<bool>("is_friendly_match"));
    EXPECT_FLOAT_EQ(SaveManager::Get<float>("music_volume"), 0.25f);
    EXPECT_TRUE(SaveManager::HasKey("last_chat_user")); // the file still had it
    SaveManager::Remove("last_chat_user");
    // Setting an unrelated key writes out the pending removal too, so this time the key stays gone
    // after the restart.
    SaveManager::Set<bool>("move_to_games_list", false);
    Restart();
    EXPECT_FALSE(SaveManager::HasKey("last_chat_user"));
}

TEST_F(SaveManagerTest, UnreadableFileIsKeptAsideAndReplaced) {
    fs::create_directories(engine.DataDir());
    {
        // The inner block closes the stream, so the cut-off JSON is on disk before the store first
        // reads the file.
        std::ofstream out(SaveManager::FilePath());
        out << "{\"user_id\": {\"type\": \"string\", \"val";
    }
    EXPECT_EQ(SaveManager::Get<int32_t>("__InitData__"), 1);
    bool keptAside = false;
    for (auto& e : fs::directory_iterator(engine.DataDir()))
        if (e.path().filename().string().find("corrupt") != std::string::npos) {
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            // A file with "corrupt" in its name is not enough: it has to contain the tail of the
            // text written above.
            keptAside = text.find("\"val") != std::string::npos;
        }
    EXPECT_TRUE(keptAside);
    EXPECT_TRUE(engine.LogContains("save.json"));
    SaveManager::Set<std::string>("user_id", "fresh");
    Restart();
    EXPECT_EQ(SaveManager::Get<std::string>("user_id"), "fresh");
}

TEST_F(SaveManagerTest, KilledWhileWritingLeavesAFileThatLoads) {
    SaveManager::Set<std::string>("user_id", "before");
    for (int round = 0; round < 5; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child writes in an endless loop and never returns into the test runner; only the
        // kill ends it. Value lengths cycle from 2000 to 2499, so the size of the file keeps
        // changing.
        if (child == 0) {
            for (int i = 0;; ++i)
                SaveManager::Set<std::string>("user_id", std::string(2000 + i % 500, 'x'));
        }
        // The waits are 2, 3.5, 5, 6.5 and 8 ms, so that the kill lands at different points of the
        // writing.
        usleep(2000 + round * 1500);
        kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone before the parent reads the file.
        waitpid(child, nullptr, 0);
        Restart();
        EXPECT_NO_THROW(FileJson());
        // The value from before the round and one written by the child are equally good here; a
        // missing or empty one is not.
        EXPECT_FALSE(SaveManager::Get<std::string>("user_id").empty());
        EXPECT_EQ(SaveManager::Get<int32_t>("__InitData__"), 1);
    }
}
