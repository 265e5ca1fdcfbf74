/*
 * Tests a cache of remote assets and an updater that downloads them, both over temporary folders
 * with a small catalogue. The cache keeps one entry per reference, counts the requests made for it
 * and drops it when that count is unloaded to zero. Loads and downloads complete only while the
 * engine steps, so the tests look at the state before and after a step, and use the number of
 * pending operations to tell a new load from a shared one.
 */
#include "foundation/RemoteAssetsManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/remote/RemoteAssets.h"
#include "engine/testing/TestEngine.h"
#include "foundation/RemoteAssetUpdater.h"
#include "tests/engine/TempAssetFolder.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Remote::AssetReference;
using Engine::Remote::RemoteAssetError;
using Engine::Remote::RemoteAssets;
namespace fs = std::filesystem;

namespace {
struct Board {
    std::string name;
};
struct Dice {};

// "ghost" is listed here but WriteBoards creates no file for it, so it is a known key whose load
// fails.
constexpr const char* Catalogue = R"({
    "ludo":   {"file": "boards/ludo.json",   "size": 200},
    "snakes": {"file": "boards/snakes.json", "size": 300},
    "ghost":  {"file": "boards/ghost.json",  "size": 7}
})";

void WriteBoards(const EngineTests::TempAssetFolder& folder) {
    folder.Write("remote/boards/ludo.json", R"({"name": "ludo"})");
    folder.Write("remote/boards/snakes.json", R"({"name": "snakes"})");
}

// What the callbacks of one GetAsset call received.
struct Calls {
    // Every delivery is kept, including a null one, so a test can tell an empty result from no
    // call at all.
    std::vector<std::shared_ptr<const Board>> results;
    int fails = 0;
    // The callbacks keep `this`, so a Calls object must stay in place until its load has completed
    // or been released.
    RemoteAssetsManager::ResultCallback<Board> OnResult() {
        return [this](const std::shared_ptr<const Board>& b) { results.push_back(b); };
    }
    RemoteAssetsManager::FailCallback OnFail() {
        return [this] { ++fails; };
    }
};

struct RemoteCacheTest : ::testing::Test {
    Testing::TestEngine engine;
    EngineTests::TempAssetFolder folder;
    RemoteAssetsManager* cache = nullptr;

    void SetUp() override {
        Resources::Assets::RegisterType<Board>(
            "Board", [](const nlohmann::ordered_json& j) { return Board{j.at("name").get<std::string>()}; });
        // The Dice parser accepts any content, so a failed Dice request cannot be blamed on the
        // JSON.
        Resources::Assets::RegisterType<Dice>("Dice", [](const nlohmann::ordered_json&) { return Dice{}; });
        folder.Write("remote/catalog.json", Catalogue);
        WriteBoards(folder);
        // The cache starts out below a parent so that a test can see it move itself to the root.
        auto& holder = SceneObject::Create("Managers");
        cache = &SceneObject::Create("RemoteAssetsManager", &holder).AddComponent<RemoteAssetsManager>();
    }

    void Initialise() {
        // The limit is generous, as initialisation takes two steps. A failure here ends only this
        // helper, not the calling test.
        ASSERT_TRUE(engine.RunUntil([this] { return cache->IsInitialized(); }, 1));
    }
    // Gives -1 when there is no entry, which keeps "not cached" apart from any real count.
    int CountOf(const AssetReference& reference) const {
        RemoteAssetsManager::LoadedAsset entry;
        return cache->TryGetLoadedAsset(reference, entry) ? entry.RefCount : -1;
    }
};
} // namespace

TEST_F(RemoteCacheTest, RegistersOnceAsARootKeptAcrossLoadsAndALaterCopyDestroysItself) {
    EXPECT_EQ(RemoteAssetsManager::Instance(), cache);
    // It was created under "Managers", so having no parent means that it detached itself.
    EXPECT_EQ(cache->GameObject().Parent(), nullptr);

    // Held by a Ref, which reads as empty once the copy has destroyed itself.
    Ref<RemoteAssetsManager> second = SceneObject::Create("Copy").AddComponent<RemoteAssetsManager>();
    engine.Step();
    EXPECT_EQ(RemoteAssetsManager::Instance(), cache);
    EXPECT_FALSE(second);

    Scenes::Register("Other", [] {});
    Scenes::LoadAsync("Other");
    engine.Step(2);
    EXPECT_EQ(Scenes::FindAll<RemoteAssetsManager>().size(), 1u);
    EXPECT_EQ(RemoteAssetsManager::Instance(), cache);
    EXPECT_TRUE(cache->IsInitialized());
}

TEST_F(RemoteCacheTest, RequestsBeforeTheInitialisationCompletesAreRefusedAndNothingIsCached) {
    AssetReference ludo("ludo");
    Calls calls;
    EXPECT_FALSE(cache->IsInitialized());
    try {
        // An early request throws instead of calling the fail callback, so callers have to handle
        // both kinds of failure.
        cache->GetAsset<Board>(ludo, calls.OnResult(), calls.OnFail());
        ADD_FAILURE() << "no error";
    } catch (const RemoteAssetError& e) {
        EXPECT_STREQ(e.what(), "RemoteAssets is not initialized yet");
    }
    EXPECT_TRUE(cache->LoadedAssets().empty());
    EXPECT_EQ(RemoteAssets::PendingOperations(), 0u); // no load started
    Initialise();
    // The refused request was not queued: even after initialisation neither callback is called.
    engine.Step(3);
    EXPECT_TRUE(calls.results.empty());
    EXPECT_EQ(calls.fails, 0);
}

TEST_F(RemoteCacheTest, TheCacheIsInitialisedWhateverTheOutcomeOfThePlatformsInitialisation) {
    // The second catalogue is malformed JSON and the third is valid JSON of the wrong kind. The
    // cache must report itself initialised after either, just as after a good one.
    for (const char* catalogue : {Catalogue, "{", "[]"}) {
        SCOPED_TRACE(catalogue);
        // Drops what SetUp built, including the object behind `cache`, so this test works only
        // with the manager it creates below.
        engine.Restart();
        EngineTests::TempAssetFolder other;
        other.Write("remote/catalog.json", catalogue);
        auto& manager = SceneObject::Create("RemoteAssetsManager").AddComponent<RemoteAssetsManager>();
        engine.Step(); // Start begins the initialisation
        EXPECT_FALSE(manager.IsInitialized());
        engine.Step();
        EXPECT_TRUE(manager.IsInitialized());
    }
}

TEST_F(RemoteCacheTest, RequestsForAPendingLoadShareItAndAllGetTheAssetWhenItCompletes) {
    Initialise();
    AssetReference ludo("ludo");
    Calls first, second;
    cache->GetAsset<Board>(ludo, first.OnResult(), first.OnFail());
    cache->GetAsset<Board>(ludo, second.OnResult(), second.OnFail());
    EXPECT_EQ(RemoteAssets::PendingOperations(), 1u); // one load
    // A request is counted when it is made, not when it is answered, so the count is already 2
    // while the load is pending.
    EXPECT_EQ(CountOf(ludo), 2);
    EXPECT_TRUE(first.results.empty());
    EXPECT_TRUE(second.results.empty()); // no empty result while the load is pending

    engine.Step();
    ASSERT_EQ(first.results.size(), 1u);
    ASSERT_EQ(second.results.size(), 1u);
    ASSERT_NE(first.results[0], nullptr);
    EXPECT_EQ(first.results[0]->name, "ludo");
    // Both requests receive the same shared object, not two parsed copies.
    EXPECT_EQ(second.results[0], first.results[0]);
    EXPECT_EQ(first.fails + second.fails, 0);

    // a request for a completed load is answered inside the call, without a new load
    Calls third;
    cache->GetAsset<Board>(ludo, third.OnResult(), third.OnFail());
    ASSERT_EQ(third.results.size(), 1u);
    EXPECT_EQ(third.results[0], first.results[0]);
    EXPECT_EQ(RemoteAssets::PendingOperations(), 0u);
    EXPECT_EQ(CountOf(ludo), 3);
    EXPECT_EQ(cache->LoadedAssets().size(), 1u);

    // callbacks are optional
    cache->GetAsset<Board>(ludo);
    // A request without callbacks still raises the count, so it needs an unload of its own like
    // the others.
    EXPECT_EQ(CountOf(ludo), 4);
}

TEST_F(RemoteCacheTest, AFailedLoadFailsEveryRequestAndStaysCachedWithItsCount) {
    Initialise();
    AssetReference ghost("ghost"); // its file is missing
    Calls first, second, later;
    cache->GetAsset<Board>(ghost, first.OnResult(), first.OnFail());
    cache->GetAsset<Board>(ghost, second.OnResult(), second.OnFail());
    // The missing file is not reported inside the call; both requests learn of it when the load
    // completes.
    EXPECT_EQ(first.fails + second.fails, 0);
    engine.Step();
    EXPECT_EQ(first.fails, 1);
    EXPECT_EQ(second.fails, 1);
    EXPECT_TRUE(first.results.empty());
    EXPECT_TRUE(second.results.empty());

    cache->GetAsset<Board>(ghost, later.OnResult(), later.OnFail());
    EXPECT_EQ(later.fails, 1); // at once
    EXPECT_TRUE(later.results.empty());
    EXPECT_EQ(RemoteAssets::PendingOperations(), 0u); // no new load
    // Failed requests are counted as well, including the one answered from the cached failure.
    EXPECT_EQ(CountOf(ghost), 3);
    engine.Step(2);
    // One failure per request. The later steps do not report the cached failure again.
    EXPECT_EQ(first.fails + second.fails + later.fails, 3);
}

TEST_F(RemoteCacheTest, ARequestForAnotherTypeThanTheCachedLoadFails) {
    Initialise();
    AssetReference ludo("ludo");
    cache->GetAsset<Board>(ludo);
    engine.Step();
    int fails = 0;
    bool delivered = false;
    // The entry holds a completed Board load, so asking for Dice fails inside the call and does
    // not start a second load.
    cache->GetAsset<Dice>(
        ludo, [&](const std::shared_ptr<const Dice>&) { delivered = true; }, [&] { ++fails; });
    EXPECT_FALSE(delivered);
    EXPECT_EQ(fails, 1);
    // The mismatched request has still raised the count from 1 to 2.
    EXPECT_EQ(CountOf(ludo), 2);
}

TEST_F(RemoteCacheTest, UnloadingReleasesAnEntryOnlyWhenNobodyHoldsIt) {
    Initialise();
    AssetReference ludo("ludo"), snakes("snakes");
    // Two requests for "ludo" and one for "snakes" give counts of 2 and 1, so the first unload of
    // "ludo" must not release it.
    cache->GetAsset<Board>(ludo);
    cache->GetAsset<Board>(ludo);
    cache->GetAsset<Board>(snakes);
    engine.Step();
    // A copy of the entry, whose handler refers to the same load. It outlives the cache's entry
    // and so can show the moment of the release.
    RemoteAssetsManager::LoadedAsset ludoEntry;
    ASSERT_TRUE(cache->TryGetLoadedAsset(ludo, ludoEntry));
    EXPECT_TRUE(ludoEntry.Reference == ludo);
    EXPECT_TRUE(ludoEntry.Handler.IsDone());

    cache->UnloadAsset(ludo);
    EXPECT_EQ(CountOf(ludo), 1);
    EXPECT_TRUE(ludoEntry.Handler.IsValid()); // still loaded
    EXPECT_NE(ludoEntry.Handler.ResultAs<Board>(), nullptr);

    cache->UnloadAsset(ludo);
    RemoteAssetsManager::LoadedAsset gone;
    EXPECT_FALSE(cache->TryGetLoadedAsset(ludo, gone));
    EXPECT_FALSE(gone.Handler.IsValid());
    EXPECT_FALSE(ludoEntry.Handler.IsValid()); // released
    EXPECT_EQ(CountOf(snakes), 1);

    // an extra unload finds nothing and takes no other count down
    cache->UnloadAsset(ludo);
    // A new reference with the same key is not the one that was loaded, so it matches no entry and
    // the count of `snakes` stays at 1.
    cache->UnloadAsset(AssetReference("snakes"));
    EXPECT_EQ(CountOf(ludo), -1);
    EXPECT_EQ(CountOf(snakes), 1);
    EXPECT_EQ(cache->LoadedAssets().size(), 1u);

    // after its release the reference loads afresh
    Calls again;
    cache->GetAsset<Board>(ludo, again.OnResult(), again.OnFail());
    // One pending operation proves a real reload, where a leftover entry would have answered at
    // once.
    EXPECT_EQ(RemoteAssets::PendingOperations(), 1u);
    EXPECT_EQ(CountOf(ludo), 1);
    engine.Step();
    EXPECT_EQ(again.results.size(), 1u);
}

TEST_F(RemoteCacheTest, ReleasingAPendingLoadDropsItsCallbacks) {
    Initialise();
    AssetReference ludo("ludo");
    Calls calls;
    cache->GetAsset<Board>(ludo, calls.OnResult(), calls.OnFail());
    // The only request is unloaded before any step, so the count falls from 1 to 0 while the load
    // is still pending.
    cache->UnloadAsset(ludo);
    EXPECT_TRUE(cache->LoadedAssets().empty());
    engine.Step(2);
    EXPECT_TRUE(calls.results.empty());
    EXPECT_EQ(calls.fails, 0);
    EXPECT_EQ(engine.UnhandledCount(), 0);
}

TEST_F(RemoteCacheTest, TwoReferencesToOneKeyAreTwoEntriesWithTwoLoads) {
    Initialise();
    // Entries belong to the reference object, not to its key, so equal keys share neither load nor
    // count.
    AssetReference a("snakes"), b("snakes");
    Calls ca, cb;
    cache->GetAsset<Board>(a, ca.OnResult(), ca.OnFail());
    cache->GetAsset<Board>(b, cb.OnResult(), cb.OnFail());
    EXPECT_EQ(RemoteAssets::PendingOperations(), 2u);
    EXPECT_EQ(cache->LoadedAssets().size(), 2u);
    EXPECT_EQ(CountOf(a), 1);
    EXPECT_EQ(CountOf(b), 1);
    engine.Step();
    ASSERT_EQ(ca.results.size(), 1u);
    ASSERT_EQ(cb.results.size(), 1u);
    cache->UnloadAsset(a);
    // Unloading one leaves the other in place with its own count of 1.
    EXPECT_EQ(CountOf(a), -1);
    EXPECT_EQ(CountOf(b), 1);
}

// ---- the updater ----

namespace {
struct UpdaterTest : ::testing::Test {
    Testing::TestEngine engine;
    EngineTests::TempAssetFolder folder;
    RemoteAssetUpdater* updater = nullptr;

    void SetUp() override {
        // "GameConfig" depends on "boards", so fetching that one key brings in two files. "Broken"
        // has no file on disk.
        folder.Write("remote/catalog.json", R"({
            "GameConfig": {"file": "config.json", "size": 10, "dependencies": ["boards"]},
            "boards":     {"file": "boards/all.json", "size": 90},
            "Broken":     {"file": "broken.json", "size": 1}
        })");
        folder.Write("remote/config.json", "{}");
        folder.Write("remote/boards/all.json", "{}");
    }
    void Make(bool clearCacheOnStart) {
        updater = &SceneObject::Create("RemoteAssetUpdater").AddComponent<RemoteAssetUpdater>();
        // Set before the next step, because the updater starts in that step and acts on the value
        // from then on.
        updater->clearCacheOnStart = clearCacheOnStart;
    }
    // Lists the cached files by their path below the cache folder, such as "boards/all.json". The
    // error code keeps a missing folder from throwing, and the result is then an empty set.
    std::set<std::string> Cached() const {
        std::set<std::string> files;
        std::error_code ec;
        const fs::path root = RemoteAssets::CacheFolder();
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) files.insert(fs::relative(it->path(), root).string());
        return files;
    }
    // Fills the cache without the updater, for tests that need the files to be there beforehand.
    void Download() {
        auto op = RemoteAssets::DownloadDependenciesAsync({"GameConfig"}, Remote::MergeMode::Union);
        engine.Step();
        ASSERT_TRUE(op.IsDone());
    }
};
} // namespace

TEST_F(UpdaterTest, InitialisesWhenItStartsAndClearsTheCacheOnlyWhenSetTo) {
    EXPECT_EQ(RemoteAssetUpdater::KEYS, std::vector<std::string>{"GameConfig"});
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        // Each pass fills the cache anew, so both settings start with something that could be
        // cleared.
        Download();
        ASSERT_FALSE(Cached().empty());
        Make(clear);
        EXPECT_FALSE(updater->IsInitializing()); // not started yet
        engine.Step();
        EXPECT_TRUE(updater->IsInitializing());
        // After the first step initialisation is running and the cache is still untouched;
        // clearing, when set, shows only after the second.
        EXPECT_FALSE(Cached().empty());
        engine.Step();
        EXPECT_FALSE(updater->IsInitializing());
        EXPECT_EQ(Cached().empty(), clear);
        EXPECT_FALSE(updater->IsUpdating()); // no update runs by itself
        // Removes this updater so that the next pass works with a single one.
        Destroy(updater->GameObject());
        engine.Step();
    }
}

TEST_F(UpdaterTest, DownloadsWhatTheKeysNeedHalfASecondAfterTheSizeAnswer) {
    Make(false);
    engine.Step(2);
    updater->CheckForUpdates();
    EXPECT_TRUE(updater->IsUpdating());
    const double start = Time::UnscaledTime();
    // Stays below the half second that the updater waits after learning the size, so nothing may
    // have been downloaded yet.
    engine.Advance(0.4);
    EXPECT_TRUE(updater->IsUpdating());
    EXPECT_TRUE(Cached().empty());
    ASSERT_TRUE(engine.RunUntil([&] { return !updater->IsUpdating(); }, 2));
    // Measured from the call, so the time taken by the size request is included and 0.5 is a lower
    // bound.
    EXPECT_GE(Time::UnscaledTime() - start, 0.5);
    EXPECT_EQ(Cached(), (std::set<std::string>{"config.json", "boards/all.json"}));
}

TEST_F(UpdaterTest, WithNothingToDownloadTheUpdateEndsAtTheSizeAnswer) {
    // Everything the key needs is cached first, so the size answer leaves nothing to fetch.
    Download();
    Make(false);
    engine.Step(2);
    updater->CheckForUpdates();
    EXPECT_TRUE(updater->IsUpdating());
    engine.Step(3); // the size request, its answer, the routine's next check: no 0.5 s wait
    EXPECT_FALSE(updater->IsUpdating());
}

TEST_F(UpdaterTest, AFailedDownloadLeavesTheUpdaterUpdatingAndAFailedSizeRequestEndsIt) {
    // The flag is the expected IsUpdating value once all operations have ended. It differs by the
    // stage that fails, the download or the size request.
    struct Case {
        const char* name;
        const char* catalogue;
        bool updatingAfter;
    };
    const Case cases[] = {
        // the file of a dependency is missing: the size is known, the download fails
        {"download fails",
         R"({"GameConfig": {"file": "config.json", "size": 10, "dependencies": ["Broken"]},
             "Broken": {"file": "broken.json", "size": 1}})",
         true},
        // the key is not in the catalogue: the size request fails
        {"size fails", R"({"Other": {"file": "config.json", "size": 10}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Restart();
        // This folder has config.json but no broken.json. In the first case the catalogue can
        // therefore give a size of 10 + 1 = 11, while the download cannot complete.
        EngineTests::TempAssetFolder other;
        other.Write("remote/catalog.json", c.catalogue);
        other.Write("remote/config.json", "{}");
        Make(false);
        // Two steps complete the initialisation before the update is requested.
        engine.Step(2);
        updater->CheckForUpdates();
        // Covers the half-second wait and the download attempt, so the state read below is the
        // lasting one.
        engine.Advance(2);
        EXPECT_EQ(updater->IsUpdating(), c.updatingAfter);
        // Nothing is pending in either case, so an IsUpdating value of true after a failed
        // download does not mean that work is still running.
        EXPECT_EQ(RemoteAssets::PendingOperations(), 0u);
        EXPECT_EQ(engine.UnhandledCount(), 0);
    }
}
