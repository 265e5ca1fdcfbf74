#pragma once
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "foundation/Singleton.h"
#include "shop/ShopModels.h"

#include <optional>
#include <string>
#include <vector>

namespace Game::Shop {

// The cache of the player's VIP subscription and owned assets, reloaded every time the menu becomes the
// active scene. Each answer is applied as it arrives, so of two overlapping loads the later answer wins.
class UserPropertiesController : public Singleton<UserPropertiesController> {
public:
    using UserSubscriptionPacket = Network::Rest::Services::Shop::Models::UserSubscriptionPacket;
    using AssetPacket = Network::Rest::Services::Assets::Models::AssetPacket;

    std::string VipBanner; // sprite name

    // (isActive, subscription): true with the packet after a found subscription, whatever its isActive
    // says; false with none after "hasNoActiveSubscription".
    Engine::Event<bool, const std::optional<UserSubscriptionPacket>&> OnUpdateSubscription;
    Engine::Event<const std::vector<AssetPacket>&> OnUpdateAssets;

    // True after the last answered load found a subscription; false before any answer and after the answer
    // "hasNoActiveSubscription". Other failures keep the last value.
    bool HasSubscription() const { return _hasSubscription; }
    const std::optional<UserSubscriptionPacket>& UserSubscription() const { return _userSubscription; }
    // A subscription is cached and marked active.
    bool IsAnySubscriptionActive() const { return _userSubscription && _userSubscription->IsActive; }
    const std::vector<AssetPacket>& UserAssets() const { return _userAssets; }
    // The asset is one of the cached list's own objects (not merely an equal one).
    bool HasAsset(const AssetPacket& asset) const;

    // Each starts a load and returns at once.
    void LoadAssets();
    void LoadSubscription();
    void UpdateProperties();

    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> LoadAssetsFlow(Engine::Ref<UserPropertiesController> self);
    static Engine::Task<> LoadSubscriptionFlow(Engine::Ref<UserPropertiesController> self);
    bool _hasSubscription = false;
    std::optional<UserSubscriptionPacket> _userSubscription;
    std::vector<AssetPacket> _userAssets;
    Engine::Subscription _sceneChanged;
};

} // namespace Game::Shop
