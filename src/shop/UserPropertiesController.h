#pragma once
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "foundation/Singleton.h"
#include "shop/ShopModels.h"

#include <optional>
#include <string>

namespace Game::Shop {

// The cache of the player's VIP subscription, reloaded every time the menu becomes the active scene.
class UserPropertiesController : public Singleton<UserPropertiesController> {
public:
    using UserSubscriptionPacket = Network::Rest::Services::Shop::Models::UserSubscriptionPacket;

    std::string VipBanner; // sprite name

    // True after the last answered load found a subscription; false before any answer and after the answer
    // "hasNoActiveSubscription". Other failures keep the last value.
    bool HasSubscription() const { return _hasSubscription; }
    const std::optional<UserSubscriptionPacket>& UserSubscription() const { return _userSubscription; }
    // A subscription is cached and marked active.
    bool IsAnySubscriptionActive() const { return _userSubscription && _userSubscription->IsActive; }

    // Starts a load and returns at once.
    void LoadSubscription();

    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task<> LoadSubscriptionFlow(Engine::Ref<UserPropertiesController> self);
    bool _hasSubscription = false;
    std::optional<UserSubscriptionPacket> _userSubscription;
    Engine::Subscription _sceneChanged;
};

} // namespace Game::Shop
