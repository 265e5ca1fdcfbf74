/*
 * Registers the one cache instance and does its bookkeeping. Awake decides which copy stays, and
 * Start initialises the platform for that copy alone; GetAsset throws until the completion
 * callback has set the flag. Entries are found by a linear search on the reference.
 */
#include "foundation/RemoteAssetsManager.h"
#include "engine/core/Scenes.h"

#include <algorithm>
#include <utility>

void RemoteAssetsManager::Awake() {
    if (RemoteAssetsManager* existing = _instance.Get(); existing && existing != this) {
        Engine::Destroy(GameObject());
        return;
    }
    GameObject().SetParent(nullptr);
    _instance = Engine::Ref<RemoteAssetsManager>(*this);
    Engine::Scenes::KeepAcrossLoads(GameObject());
}

void RemoteAssetsManager::Start() {
    if (!_instance.IsSameAs(this)) return; // a later copy, on its way out
    Engine::Ref<RemoteAssetsManager> self(*this);
    Engine::Remote::RemoteAssets::InitializeAsync().Completed([self](const auto&) {
        if (RemoteAssetsManager* manager = self.Get()) manager->_isInitialized = true;
    });
}

// The result points into the vector, so adding or erasing entries can invalidate it; use it before
// the cache changes.
const RemoteAssetsManager::LoadedAsset*
RemoteAssetsManager::Find(const Engine::Remote::AssetReference& reference) const {
    auto it = std::find_if(_loadedAssets.begin(), _loadedAssets.end(),
                           [&](const LoadedAsset& entry) { return entry.Reference == reference; });
    return it == _loadedAssets.end() ? nullptr : &*it;
}

RemoteAssetsManager::LoadedAsset* RemoteAssetsManager::Find(const Engine::Remote::AssetReference& reference) {
    // Casting const away is allowed because the entry belongs to this non-const object.
    return const_cast<LoadedAsset*>(std::as_const(*this).Find(reference));
}

void RemoteAssetsManager::UnloadAsset(const Engine::Remote::AssetReference& asset) {
    if (LoadedAsset* entry = Find(asset)) --entry->RefCount;
    // every entry at exactly 0 goes, not only this one
    std::erase_if(_loadedAssets, [](const LoadedAsset& entry) {
        // After two GetAsset calls for one reference the count is 2: the first unload leaves 1 and
        // keeps the entry, the second reaches 0 and releases the handle.
        if (entry.RefCount != 0) return false;
        entry.Handler.Release();
        return true;
    });
}

bool RemoteAssetsManager::TryGetLoadedAsset(const Engine::Remote::AssetReference& reference,
                                            LoadedAsset& handler) const {
    const LoadedAsset* entry = Find(reference);
    // A miss overwrites the output with an empty entry. On a hit the copied count is a snapshot,
    // and the call takes no hold.
    handler = entry ? *entry : LoadedAsset{};
    return entry != nullptr;
}
