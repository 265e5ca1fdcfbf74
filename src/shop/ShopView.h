#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "shop/PackageSO.h"
#include "shop/ShopItemView.h"
#include "shop/ShopModels.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::Ui {
class Text;
}

namespace Game::Shop {

class ShopController;

// The shop screen: the coin packs and VIP subscriptions on sale, and the player's VIP status.
class ShopView : public Engine::Behaviour {
public:
    using Package = std::shared_ptr<const PackageSO>;
    using Packages = std::vector<Package>;
    using ShopConsumablePacket = Network::Rest::Services::Shop::Models::ShopConsumablePacket;
    using ShopSubscriptionPacket = Network::Rest::Services::Shop::Models::ShopSubscriptionPacket;
    using UserSubscriptionPacket = Network::Rest::Services::Shop::Models::UserSubscriptionPacket;

    Engine::Template infoPopup; // an InfoPopup
    Engine::Ref<Engine::SceneObject> coinsHolder;
    Engine::Ref<Engine::SceneObject> vipsHolder;
    Engine::Ref<Engine::SceneObject> othersHolder;
    Engine::Template itemTemplate; // a ShopItemView
    Engine::Ref<Engine::SceneObject> loadingPanel;
    Engine::Ref<Engine::Ui::Text> vipStatusText;
    Engine::Ref<Engine::Ui::Text> vipUntilText;

    void Init(ShopController& controller);
    void ClearCoinsHolder() { ClearHolder(coinsHolder); }
    void ClearVipsHolder() { ClearHolder(vipsHolder); }
    void ClearOthersHolder() { ClearHolder(othersHolder); }
    void ShowLoading();
    void HideLoading();
    void LoadConsumables(const Packages& packages, const std::vector<ShopConsumablePacket>& offers);
    void LoadSubscriptions(const Packages& packages, const std::vector<ShopSubscriptionPacket>& offers);
    // Throws what the packet's end date throws, after the status text is set.
    void ShowActiveVIP(const UserSubscriptionPacket& subscription);
    void ShowDeactiveVIP();
    void ShowInfoPopup(const std::string& text);
    void OnPackageSelect(const Package& package);

    // "2 days", "3 hours", "5 minutes" or the few-moments text: the largest whole unit of the span.
    static std::string TimeLeftText(Engine::Text::TimeSpan left);

private:
    static void ClearHolder(const Engine::Ref<Engine::SceneObject>& holder);
    template <class Offer>
    void Fill(const Engine::Ref<Engine::SceneObject>& holder, const Packages& packages,
              const std::vector<Offer>& offers);
    Engine::Ref<ShopController> _controller;
};

} // namespace Game::Shop
