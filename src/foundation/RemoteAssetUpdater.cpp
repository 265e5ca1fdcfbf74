#include "foundation/RemoteAssetUpdater.h"
#include "engine/remote/RemoteAssets.h"

using Engine::Remote::AsyncOperationStatus;
using Engine::Remote::RemoteAssets;

void RemoteAssetUpdater::Start() {
    _isInitializing = true;
    Engine::Ref<RemoteAssetUpdater> self(*this);
    RemoteAssets::InitializeAsync().Completed([self](const auto&) {
        RemoteAssetUpdater* updater = self.Get();
        if (!updater) return;
        if (updater->clearCacheOnStart) RemoteAssets::ClearCache();
        updater->_isInitializing = false;
    });
}

void RemoteAssetUpdater::CheckForUpdates() {
    _isUpdating = true;
    StartRoutine(UpdateRoutine());
}

Engine::Routine RemoteAssetUpdater::UpdateRoutine() {
    // The waits capture the handles by reference (they live in this frame): GCC 12 destroys the awaited
    // temporary twice, so a by-value capture of a handle would be released one time too many.
    auto size = RemoteAssets::GetDownloadSizeAsync(KEYS);
    co_await Engine::WaitUntil{[&size] { return size.IsDone(); }};
    // a failed size request (the platform logs why) counts as nothing to download
    if (size.Status() != AsyncOperationStatus::Succeeded || size.Result() <= 0) {
        _isUpdating = false;
        co_return;
    }
    co_await Engine::WaitSeconds{0.5};
    auto download = RemoteAssets::DownloadDependenciesAsync(KEYS, Engine::Remote::MergeMode::Union, false);
    co_await Engine::WaitUntil{[&download] { return download.IsDone(); }};
    if (download.Status() == AsyncOperationStatus::Succeeded) {
        _isUpdating = false; // the handle stays held
    } else {
        RemoteAssets::Release(download);
    }
}
