/*
 * Runs the remote asset operations against a small catalogue in a temporary folder and checks
 * sizes, cached files, handle states and failures. An operation never finishes inside the call
 * that starts it, so the tests start one, call engine.Step() to let frames pass, and only then
 * read the handle. DownloadSize and Download wrap that sequence for tests that care about the
 * outcome alone. RemoteAssets is reached through static calls, so its state outlives a fixture and
 * is reset before and after each test.
 */
#include "engine/remote/RemoteAssets.h"
#include "engine/assets/Assets.h"
#include "engine/core/Application.h"
#include "engine/testing/TestEngine.h"
#include "tests/engine/TempAssetFolder.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_set>

using namespace Engine;
using namespace Engine::Remote;
namespace fs = std::filesystem;
using EngineTests::TempAssetFolder;

namespace {
// The smallest asset that can be loaded: one field, enough to tell which file an object came from.
struct Board {
    std::string name;
};

struct RemoteAssetsTest : ::testing::Test {
    Testing::TestEngine engine;
    TempAssetFolder folder;

    void SetUp() override {
        RemoteAssets::Reset();
        // Teaches the asset loader how to build a Board from parsed JSON. at() throws when "name"
        // is absent, so a file without it cannot quietly become an empty Board.
        Resources::Assets::RegisterType<Board>(
            "Board", [](const nlohmann::ordered_json& j) { return Board{j.at("name").get<std::string>()}; });
        // Both boards depend on "common", which lets the tests see shared files counted once.
        // "ghost" is listed here but its file is never written, so it passes the catalogue checks
        // and fails only when downloaded.
        folder.Write("remote/catalog.json", R"({
            "ludo":   {"file": "boards/ludo.json",   "size": 2000, "dependencies": ["common"]},
            "snakes": {"file": "boards/snakes.json", "size": 3000, "dependencies": ["common"]},
            "common": {"file": "art/common.json",    "size": 500},
            "ghost":  {"file": "ghost.json",         "size": 7}
        })");
        folder.Write("remote/boards/ludo.json", R"({"name": "ludo"})");
        folder.Write("remote/boards/snakes.json", R"({"name": "snakes"})");
        folder.Write("remote/art/common.json", R"({"name": "common"})");
    }
    void TearDown() override { RemoteAssets::Reset(); }

    // Takes exactly one frame, so it needs the completion delay to be one. The size is checked as
    // still pending before the step, which also covers requests that have nothing to download.
    int64_t DownloadSize(const std::vector<std::string>& keys) {
        auto size = RemoteAssets::GetDownloadSizeAsync(keys);
        EXPECT_FALSE(size.IsDone());
        engine.Step();
        EXPECT_EQ(size.Status(), AsyncOperationStatus::Succeeded) << size.Error();
        // Result() throws on a failed operation, so a failure returns -1 instead. No real size is
        // negative, so the caller's comparison fails too and shows which keys were asked for.
        return size.Status() == AsyncOperationStatus::Succeeded ? size.Result() : -1;
    }
    void Download(const std::vector<std::string>& keys, MergeMode mode = MergeMode::Union) {
        auto download = RemoteAssets::DownloadDependenciesAsync(keys, mode);
        engine.Step();
        EXPECT_EQ(download.Status(), AsyncOperationStatus::Succeeded) << download.Error();
    }
    // Lists the cache as paths relative to its root, in a set because directory order is
    // unspecified. The error code overloads turn a missing cache folder into an empty set rather
    // than an exception, which the checks after ClearCache rely on.
    std::set<std::string> CachedFiles() const {
        std::set<std::string> files;
        std::error_code ec;
        const fs::path root = RemoteAssets::CacheFolder();
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) files.insert(fs::relative(it->path(), root).string());
        return files;
    }
};
} // namespace

TEST_F(RemoteAssetsTest, TheDownloadSizeCountsUncachedFilesUntilTheCacheIsCleared) {
    struct Case {
        std::vector<std::string> keys;
        int64_t before, afterLudo;
    };
    // Sizes are summed over distinct files, dependencies included. "ludo" is 2000 + 500 = 2500,
    // and both boards are 2000 + 3000 + 500 = 5500 because "common" counts once. After "ludo" is
    // cached, "snakes" needs only its own 3000. A repeated key adds nothing, and no keys give 0.
    const Case cases[] = {
        {{"ludo"}, 2500, 0},
        {{"snakes"}, 3500, 3000},
        {{"ludo", "snakes"}, 5500, 3000},
        {{"common"}, 500, 0},
        {{}, 0, 0},
        {{"snakes", "snakes"}, 3500, 3000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadSize(c.keys), c.before) << c.keys.size();

    Download({"ludo"});
    EXPECT_EQ(CachedFiles(), (std::set<std::string>{"boards/ludo.json", "art/common.json"}));
    // The cached copy must match its source byte for byte, not just exist under the right name.
    std::ifstream copied(fs::path(RemoteAssets::CacheFolder()) / "boards/ludo.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), R"({"name": "ludo"})");
    // rfind with position 0 can match only at the start, so this tests that the cache folder path
    // begins with the data folder.
    EXPECT_EQ(RemoteAssets::CacheFolder().rfind(Application::DataDir(), 0), 0u);
    for (const auto& c : cases)
        EXPECT_EQ(DownloadSize(c.keys), c.afterLudo) << c.keys.size();

    // Clearing must bring every size back to its first value, which shows that sizes follow what
    // is in the cache and not a record of earlier downloads.
    EXPECT_TRUE(RemoteAssets::ClearCache());
    EXPECT_TRUE(CachedFiles().empty());
    for (const auto& c : cases)
        EXPECT_EQ(DownloadSize(c.keys), c.before) << c.keys.size();
}

TEST_F(RemoteAssetsTest, DownloadsMergeTheFilesOfTheKeysByTheMode) {
    struct Case {
        const char* name;
        MergeMode mode;
        std::set<std::string> cached;
    };
    // The modes combine the file sets of the keys, here {snakes, common} and {ludo, common}. Union
    // gives three files, Intersection only the shared one, and UseFirst the set of "snakes", since
    // it is the first key passed below.
    const Case cases[] = {
        {"union", MergeMode::Union, {"boards/ludo.json", "boards/snakes.json", "art/common.json"}},
        {"intersection", MergeMode::Intersection, {"art/common.json"}},
        {"first", MergeMode::UseFirst, {"boards/snakes.json", "art/common.json"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Download({"snakes", "ludo"}, c.mode);
        EXPECT_EQ(CachedFiles(), c.cached);
        // Without this, files from one mode would still be cached when the next one is checked.
        RemoteAssets::ClearCache();
    }
}

TEST_F(RemoteAssetsTest, OperationsCompleteAfterTheSetFramesAndCompletedNeverRunsInsideTheCall) {
    for (int frames : {1, 3}) {
        SCOPED_TRACE(frames);
        RemoteAssets::SetCompletionFrames(frames);
        std::vector<std::string> log;
        auto init = RemoteAssets::InitializeAsync();
        init.Completed([&](const AsyncOperationHandle<>& h) {
            log.push_back(h.Status() == AsyncOperationStatus::Succeeded ? "first" : "failed");
        });
        init.Completed([&](const AsyncOperationHandle<>&) { log.push_back("second"); });
        // Steps one frame fewer than the delay: not at all for 1, twice for 3. The operation must
        // still be pending here, and the single Step after the loop must finish it.
        for (int i = 1; i < frames; ++i) {
            engine.Step();
            EXPECT_FALSE(init.IsDone()) << "frame " << i;
        }
        EXPECT_EQ(init.Status(), AsyncOperationStatus::None);
        EXPECT_TRUE(log.empty());
        engine.Step();
        EXPECT_TRUE(init.IsDone());
        // Callbacks run in the order they were added.
        EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

        // added once done: still not inside the call, but in the queue's next turn
        init.Completed([&](const AsyncOperationHandle<>&) { log.push_back("late"); });
        EXPECT_EQ(log.size(), 2u);
        engine.Step();
        EXPECT_EQ(log.back(), "late");
    }

    // an operation started by a completion waits for its own frames
    RemoteAssets::SetCompletionFrames(1);
    // Lives outside the callback because the callback assigns it by reference during a later Step.
    AsyncOperationHandle<int64_t> inner;
    // The returned handle is a temporary that is gone after this statement, yet the operation
    // still runs and calls back.
    RemoteAssets::InitializeAsync().Completed(
        [&](const AsyncOperationHandle<>&) { inner = RemoteAssets::GetDownloadSizeAsync({"ludo"}); });
    // Finishes the initialisation and so starts the size query within this same step. The query
    // must not finish in it as well; it needs the next Step.
    engine.Step();
    ASSERT_TRUE(inner.IsValid());
    EXPECT_FALSE(inner.IsDone());
    engine.Step();
    EXPECT_EQ(inner.Result(), 2500);
}

TEST_F(RemoteAssetsTest, FailuresEndInFailedWithAReason) {
    struct Case {
        const char* name;
        std::function<void(TempAssetFolder&)> prepare;
        std::function<AsyncOperationHandle<>()> start;
        std::string reason;
    };
    auto noChange = [](TempAssetFolder&) {};
    // Order matters: the first two cases need the catalogue from SetUp, while the later ones
    // delete or overwrite it and nothing puts it back.
    const Case cases[] = {
        {"unknown key", noChange,
         [] {
             return RemoteAssets::DownloadDependenciesAsync({"ludo", "chess"}, MergeMode::Union);
         },
         "unknown key 'chess'"},
        {"file missing", noChange,
         [] { return RemoteAssets::DownloadDependenciesAsync({"ghost"}, MergeMode::Union); },
         "remote/ghost.json"},
        {"no catalogue", [](TempAssetFolder& f) { fs::remove(f.Root() + "/remote/catalog.json"); },
         [] { return RemoteAssets::InitializeAsync(); }, "not found"},
        {"malformed catalogue", [](TempAssetFolder& f) { f.Write("remote/catalog.json", "{"); },
         [] { return RemoteAssets::InitializeAsync(); }, "not valid JSON"},
        {"unknown dependency",
         [](TempAssetFolder& f) {
             // "b" is named as a dependency but has no entry, which already fails initialisation,
             // before anything is downloaded.
             f.Write("remote/catalog.json", R"({"a": {"file": "a.json", "size": 1, "dependencies": ["b"]}})");
         },
         [] { return RemoteAssets::InitializeAsync(); }, "unknown dependency 'b'"},
        {"file outside",
         [](TempAssetFolder& f) { f.Write("remote/catalog.json", R"({"a": {"file": "../a", "size": 1}})"); },
         [] { return RemoteAssets::InitializeAsync(); }, "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(folder);
        Resources::Assets::SetFolder(folder.Root()); // read the catalogue afresh
        auto op = c.start();
        engine.Step();
        EXPECT_TRUE(op.IsDone());
        EXPECT_EQ(op.Status(), AsyncOperationStatus::Failed);
        // The reason is matched as a part of the message, so wording around it may change. The
        // same text must also reach the log.
        EXPECT_NE(op.Error().find(c.reason), std::string::npos) << op.Error();
        EXPECT_THROW(op.Result(), std::logic_error);
        EXPECT_TRUE(engine.LogContains(c.reason));
    }
}

// References compare by identity, not by key: a copy equals its source, but a second reference
// built from "ludo" does not. Loading, in contrast, goes by file, so both references yield the
// same object.
TEST_F(RemoteAssetsTest, LoadingAReferenceDownloadsItAndGivesOneObjectPerFile) {
    AssetReference ludo("ludo");
    AssetReference sameKey("ludo");
    AssetReference copy = ludo;
    EXPECT_TRUE(copy == ludo);
    EXPECT_FALSE(sameKey == ludo);
    // The hash has to agree with equality: ludo and copy collapse into one element, sameKey stays
    // apart.
    std::unordered_set<AssetReference> refs{ludo, copy, sameKey};
    EXPECT_EQ(refs.size(), 2u);

    auto first = RemoteAssets::LoadAssetAsync<Board>(ludo);
    auto second = RemoteAssets::LoadAssetAsync<Board>(sameKey);
    EXPECT_FALSE(first.IsDone());
    engine.Step();
    ASSERT_EQ(first.Status(), AsyncOperationStatus::Succeeded) << first.Error();
    EXPECT_EQ(first.Result()->name, "ludo");
    EXPECT_EQ(first.Result().get(), second.Result().get());
    // Loading has also put the board and its dependency in the cache, so nothing is left to
    // download.
    EXPECT_EQ(DownloadSize({"ludo"}), 0);

    // Release invalidates this handle only. The second handle to the same object keeps its result.
    RemoteAssets::Release(first);
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(first.IsDone());
    EXPECT_THROW(first.Result(), std::logic_error);
    EXPECT_EQ(second.Result()->name, "ludo");

    // One reference has no key and the other a key the catalogue lacks. Both fail through the
    // handle, not by throwing from the call.
    const AssetReference broken[] = {AssetReference(), AssetReference("chess")};
    for (const auto& ref : broken) {
        auto op = RemoteAssets::LoadAssetAsync<Board>(ref);
        engine.Step();
        EXPECT_EQ(op.Status(), AsyncOperationStatus::Failed) << ref.RuntimeKey();
    }
}

TEST_F(RemoteAssetsTest, AutoReleaseInvalidatesTheHandleAfterItsCallbacks) {
    auto download = RemoteAssets::DownloadDependenciesAsync({"ludo"}, MergeMode::Union, true);
    bool seenValid = false;
    download.Completed([&](const AsyncOperationHandle<>& h) {
        // Recorded inside the callback because that is the last moment the handle can be asked; it
        // is invalid once the step returns.
        seenValid = h.IsValid() && h.Status() == AsyncOperationStatus::Succeeded;
    });
    engine.Step();
    EXPECT_TRUE(seenValid);
    EXPECT_FALSE(download.IsValid());
    // Releasing the handle does not undo the download: the board and "common" stay cached.
    EXPECT_EQ(CachedFiles().size(), 2u);
}

TEST_F(RemoteAssetsTest, ReleasingBeforeCompletionDropsTheCallbacks) {
    auto size = RemoteAssets::GetDownloadSizeAsync({"ludo"});
    bool called = false;
    size.Completed([&](const AsyncOperationHandle<int64_t>&) { called = true; });
    RemoteAssets::Release(size);
    // More frames than the operation would have needed, so a callback that was merely late would
    // show up.
    engine.Step(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(RemoteAssets::PendingOperations(), 0u);
}

TEST_F(RemoteAssetsTest, TasksOfHandlesCarryTheResultOrTheFailure) {
    // The handles are temporaries, so the tasks must carry the outcome without them.
    auto size = RemoteAssets::GetDownloadSizeAsync({"snakes"}).GetTask();
    auto failed = RemoteAssets::GetDownloadSizeAsync({"chess"}).GetTask();
    // A handle with no operation gives a task that has already faulted, so waiting on it cannot
    // hang.
    auto invalid = AsyncOperationHandle<int64_t>().GetTask();
    EXPECT_FALSE(size.IsCompleted());
    EXPECT_TRUE(invalid.IsFaulted());
    engine.Step();
    ASSERT_TRUE(size.IsCompleted());
    EXPECT_EQ(size.Result(), 3500);
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), RemoteAssetError);
}

TEST_F(RemoteAssetsTest, ResetDropsPendingOperations) {
    bool called = false;
    auto op = RemoteAssets::InitializeAsync();
    // the callback holds its own handle: Reset must still free it
    op.Completed([&called, op](const AsyncOperationHandle<>&) { called = op.IsDone(); });
    EXPECT_EQ(RemoteAssets::PendingOperations(), 1u);
    RemoteAssets::Reset();
    engine.Step(2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(op.IsDone());
}
