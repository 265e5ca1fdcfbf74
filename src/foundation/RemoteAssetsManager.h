#pragma once
#include "engine/core/Behaviour.h"
#include "engine/remote/RemoteAssets.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

// A reference-counted cache of remotely delivered assets, keyed by the asset reference (the reference
// object itself: two references made from the same key are two entries). One instance registers itself and
// lives for the whole run.
//
// A request for a cached reference waits for that entry's load: it gets the asset when the load succeeds
// and its failure callback when it fails, at once if the load is already over. A failed entry stays cached
// with its count, so later requests fail at once without loading again.
class RemoteAssetsManager : public Engine::Behaviour {
public:
    // The platform's handle of one load, whatever the asset's type.
    class LoadHandle {
    public:
        LoadHandle() = default;
        template <class T>
        explicit LoadHandle(Engine::Remote::AsyncOperationHandle<std::shared_ptr<const T>> handle)
            : _impl(std::make_shared<Impl<T>>(std::move(handle))) {}

        bool IsValid() const { return _impl && _impl->IsValid(); }
        bool IsDone() const { return _impl && _impl->IsDone(); }
        Engine::Remote::AsyncOperationStatus Status() const {
            return _impl ? _impl->Status() : Engine::Remote::AsyncOperationStatus::None;
        }
        // The loaded asset as a T: null unless the load succeeded and loaded a T.
        template <class T>
        std::shared_ptr<const T> ResultAs() const {
            if (!_impl || _impl->Type() != typeid(T)) return nullptr;
            return std::static_pointer_cast<const T>(_impl->Result());
        }
        // Runs fn with the completed load (never inside this call); never when the handle is released.
        void Completed(std::function<void(const LoadHandle&)> fn) const {
            if (_impl) _impl->Completed(std::move(fn));
        }
        void Release() const {
            if (_impl) _impl->Release();
        }

    private:
        struct Base {
            virtual ~Base() = default;
            virtual bool IsValid() const = 0;
            virtual bool IsDone() const = 0;
            virtual Engine::Remote::AsyncOperationStatus Status() const = 0;
            virtual std::type_index Type() const = 0;
            virtual std::shared_ptr<const void> Result() const = 0;
            virtual void Completed(std::function<void(const LoadHandle&)> fn) const = 0;
            virtual void Release() const = 0;
        };
        template <class T>
        struct Impl final : Base {
            explicit Impl(Engine::Remote::AsyncOperationHandle<std::shared_ptr<const T>> h)
                : handle(std::move(h)) {}
            bool IsValid() const override { return handle.IsValid(); }
            bool IsDone() const override { return handle.IsDone(); }
            Engine::Remote::AsyncOperationStatus Status() const override { return handle.Status(); }
            std::type_index Type() const override { return typeid(T); }
            std::shared_ptr<const void> Result() const override {
                if (handle.Status() != Engine::Remote::AsyncOperationStatus::Succeeded) return nullptr;
                return handle.Result();
            }
            // The callback is handed the handle rather than holding one: no cycle through the state.
            void Completed(std::function<void(const LoadHandle&)> fn) const override {
                handle.Completed([fn = std::move(fn)](const auto& done) { fn(LoadHandle(done)); });
            }
            void Release() const override { Engine::Remote::RemoteAssets::Release(handle); }
            Engine::Remote::AsyncOperationHandle<std::shared_ptr<const T>> handle;
        };
        std::shared_ptr<Base> _impl;
    };

    struct LoadedAsset {
        Engine::Remote::AssetReference Reference;
        LoadHandle Handler;
        int RefCount = 0;
    };

    template <class T>
    using ResultCallback = std::function<void(const std::shared_ptr<const T>&)>;
    using FailCallback = std::function<void()>;

    // The registered cache, or null before one registered.
    static RemoteAssetsManager* Instance() { return _instance.Get(); }

    const std::vector<LoadedAsset>& LoadedAssets() const { return _loadedAssets; }
    // Whether the platform's initialisation has completed (whatever its outcome).
    bool IsInitialized() const { return _isInitialized; }

    // Delivers the asset of type T for `asset` and takes one hold on it. Throws RemoteAssetError when the
    // platform is not initialised yet; nothing is cached then.
    template <class T>
    void GetAsset(const Engine::Remote::AssetReference& asset, ResultCallback<T> onResult = {},
                  FailCallback onFail = {}) {
        if (!_isInitialized) throw Engine::Remote::RemoteAssetError("RemoteAssets is not initialized yet");
        if (LoadedAsset* entry = Find(asset)) {
            ++entry->RefCount;
            if (entry->Handler.IsDone())
                Deliver<T>(entry->Handler, onResult, onFail);
            else
                entry->Handler.Completed([onResult = std::move(onResult), onFail = std::move(onFail)](
                                             const LoadHandle& done) { Deliver<T>(done, onResult, onFail); });
            return;
        }
        LoadHandle handler(Engine::Remote::RemoteAssets::LoadAssetAsync<T>(asset));
        _loadedAssets.push_back(LoadedAsset{asset, handler, 1});
        handler.Completed([onResult = std::move(onResult), onFail = std::move(onFail)](
                              const LoadHandle& done) { Deliver<T>(done, onResult, onFail); });
    }

    // Gives one hold on the asset back, then releases every entry that nobody holds any more.
    void UnloadAsset(const Engine::Remote::AssetReference& asset);
    // The cache entry of the reference, copied into `handler`; false when there is none.
    bool TryGetLoadedAsset(const Engine::Remote::AssetReference& reference, LoadedAsset& handler) const;

    void Awake() override;
    void Start() override;

private:
    LoadedAsset* Find(const Engine::Remote::AssetReference& reference);
    const LoadedAsset* Find(const Engine::Remote::AssetReference& reference) const;

    template <class T>
    static void Deliver(const LoadHandle& handler, const ResultCallback<T>& onResult,
                        const FailCallback& onFail) {
        auto asset = handler.Status() == Engine::Remote::AsyncOperationStatus::Succeeded
                         ? handler.ResultAs<T>()
                         : nullptr;
        if (asset) {
            if (onResult) onResult(asset);
        } else if (onFail) {
            onFail();
        }
    }

    static inline Engine::Ref<RemoteAssetsManager> _instance;
    std::vector<LoadedAsset> _loadedAssets;
    bool _isInitialized = false;
};
