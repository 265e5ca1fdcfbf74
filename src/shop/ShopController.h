#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "shop/PackageSO.h"
#include "shop/ShopModels.h"

#include <memory>
#include <optional>

namespace Engine::L10n {
struct Locale;
}

namespace Game::Shop {

class ShopView;

// The shop screen's controller, beside its ShopView: loads the catalogue once, buys a tapped package and
// keeps the VIP texts current.
class ShopController : public Engine::Behaviour {
public:
    using Package = std::shared_ptr<const PackageSO>;
    using UserSubscriptionPacket = Network::Rest::Services::Shop::Models::UserSubscriptionPacket;

    void Start() override;
    void OnDestroy() override;

    // Starts the catalogue load once per screen and returns at once.
    void LoadPackages();
    // A VIP package while VIP is active is refused with a popup; otherwise the package is bought, and once
    // it is granted the success popup shows and the VIP cache and the coin balance reload. A tap while a
    // purchase is still open is ignored.
    void PurchasePackage(const Package& package);
    void OnUpdateSubscription(bool isActive, const std::optional<UserSubscriptionPacket>& subscription);
    void OnChangeLocale(const Engine::L10n::Locale& locale);

    bool IsLoaded() const { return _isLoaded; }

private:
    Engine::Task<> LoadPackagesFlow();
    Engine::Task<> PurchaseFlow(Package package);
    ShopView* View() const { return _view.Get(); }
    Engine::Ref<ShopView> _view;
    bool _isLoaded = false;
    bool _isPurchasing = false;
    Engine::Subscription _subscriptionChanged;
    Engine::Subscription _localeChanged;
};

} // namespace Game::Shop
