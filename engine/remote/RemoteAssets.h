#pragma once
#include "engine/assets/Assets.h"
#include "engine/remote/AssetReference.h"
#include "engine/remote/AsyncOperationHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Remote {

// How the files of several keys are combined: those of the first key, of any key, or of every key.
enum class MergeMode { UseFirst, Union, Intersection };

// Stand-in for remotely hosted assets. The catalogue, "remote/catalog.json" in the assets folder, gives
// each key its file (under "remote/"), the file's download size in bytes, and the keys it depends on:
//
//   {
//     "ludo-board": {"file": "boards/ludo.json", "size": 20480, "dependencies": ["common-art"]},
//     "common-art": {"file": "art/common.json", "size": 4096}
//   }
//
// "Downloading" copies a key's file and those of its dependencies (transitively) into the cache folder
// under the data folder. Every operation completes in the frame after it starts (or after the number of
// frames set by SetCompletionFrames), during the frame loop; callbacks never run inside the starting call.
class RemoteAssets {
public:
    static constexpr const char* CatalogFile = "remote/catalog.json";

    // Reads the catalogue; fails when it is missing or malformed. Other operations read it on their own.
    static AsyncOperationHandle<> InitializeAsync();
    // Downloads what the key needs, then loads its file as a T through Assets (one object per file for the
    // run). Fails for an unknown key, a missing file, or a file that does not load as a T.
    template <class T>
    static AsyncOperationHandle<std::shared_ptr<const T>> LoadAssetAsync(const AssetReference& reference) {
        std::string key = reference.RuntimeKey();
        return Start<std::shared_ptr<const T>>(
            "LoadAssetAsync " + key, [key] { return Resources::Assets::Load<T>(Fetch(key)); }, false);
    }
    // Makes the handle invalid: its result is dropped and its callbacks that have not run never will.
    template <class R>
    static void Release(const AsyncOperationHandle<R>& handle) {
        if (handle.IsValid()) handle.Release();
    }
    // The bytes still to download for the keys and their dependencies: the sizes of the files not cached.
    static AsyncOperationHandle<int64_t> GetDownloadSizeAsync(std::vector<std::string> keys);
    // Copies the files of the keys (merged by `mode`) that are not cached yet into the cache. With
    // autoRelease the handle is released once its callbacks have run.
    static AsyncOperationHandle<> DownloadDependenciesAsync(std::vector<std::string> keys, MergeMode mode,
                                                            bool autoRelease = false);
    // Empties the cache folder at once; false when something could not be removed.
    static bool ClearCache();
    static std::string CacheFolder();

    // Frames from the start of an operation to its completion; at least 1.
    static void SetCompletionFrames(int frames);
    static int CompletionFrames();
    static size_t PendingOperations();

    // Frame loop: completes the operations that are due.
    static void RunFrame();
    // Drops pending operations (their callbacks never run), forgets the catalogue and the frame setting. The
    // cache folder is left as it is.
    static void Reset();

private:
    template <class R>
    static AsyncOperationHandle<R> Start(std::string what, std::function<R()> work, bool autoRelease) {
        AsyncOperationHandle<R> handle(std::make_shared<typename AsyncOperationHandle<R>::State>());
        Enqueue(handle._s, [handle, what = std::move(what), work = std::move(work), autoRelease] {
            handle.Complete(work, autoRelease);
            if (handle._s->status == AsyncOperationStatus::Failed) ReportFailure(what, handle._s->error);
        });
        return handle;
    }
    static void Enqueue(std::shared_ptr<Detail::OperationStateBase> state, std::function<void()> complete);
    static void ReportFailure(const std::string& what, const std::string& error);
    // Downloads what the key needs; returns its asset path.
    static std::string Fetch(const std::string& key);
};

} // namespace Engine::Remote
