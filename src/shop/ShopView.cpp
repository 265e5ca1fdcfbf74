#include "shop/ShopView.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"
#include "foundation/InfoPopup.h"
#include "shop/ShopController.h"

#include <algorithm>

namespace Game::Shop {

using Engine::L10n::Localization;

void ShopView::Init(ShopController& controller) {
    _controller = Engine::Ref<ShopController>(controller);
    ClearCoinsHolder();
    ClearVipsHolder();
    ClearOthersHolder();
}

void ShopView::ClearHolder(const Engine::Ref<Engine::SceneObject>& holder) {
    auto* h = holder.Get();
    if (!h) return;
    for (auto* row : h->GetComponentsInChildren<ShopItemView>(true))
        Engine::Destroy(row->GameObject());
    h->SetActive(false);
}

void ShopView::ShowLoading() {
    if (auto* panel = loadingPanel.Get()) panel->SetActive(true);
}

void ShopView::HideLoading() {
    if (auto* panel = loadingPanel.Get()) panel->SetActive(false);
}

template <class Offer>
void ShopView::Fill(const Engine::Ref<Engine::SceneObject>& holder, const Packages& packages,
                    const std::vector<Offer>& offers) {
    ClearHolder(holder);
    auto* h = holder.Get();
    if (!h || !itemTemplate) return;
    for (const auto& package : packages) {
        if (!package) continue;
        // of two offers with one sku, the first prices the package
        auto offer = std::find_if(offers.begin(), offers.end(),
                                  [&](const Offer& o) { return o.SKU == package->ProductId(); });
        if (offer == offers.end()) continue;
        h->SetActive(true);
        auto& row = Engine::Instantiate<ShopItemView>(itemTemplate, h);
        row.GameObject().SetName("package_" + package->ProductId());
        Engine::Ref<ShopView> self(*this);
        row.Setup(package, [self](const Package& p) {
            if (auto* view = self.Get()) view->OnPackageSelect(p);
        });
        row.SetPrice(std::to_string(offer->PriceCash));
    }
}

void ShopView::LoadConsumables(const Packages& packages, const std::vector<ShopConsumablePacket>& offers) {
    Fill(coinsHolder, packages, offers);
}

void ShopView::LoadSubscriptions(const Packages& packages,
                                 const std::vector<ShopSubscriptionPacket>& offers) {
    Fill(vipsHolder, packages, offers);
}

std::string ShopView::TimeLeftText(Engine::Text::TimeSpan left) {
    if (left.Days() >= 1)
        return fmt::format("{0} {1}", left.Days(), Localization::GetString("Shared", "DAY"));
    if (left.Hours() >= 1)
        return fmt::format("{0} {1}", left.Hours(), Localization::GetString("Shared", "HOUR"));
    if (left.Minutes() >= 1)
        return fmt::format("{0} {1}", left.Minutes(), Localization::GetString("Shared", "MINUTE"));
    return Localization::GetString("Shared", "FEW_MOMENTS");
}

void ShopView::ShowActiveVIP(const UserSubscriptionPacket& subscription) {
    if (auto* status = vipStatusText.Get())
        status->SetText(Localization::GetString("Shop_UI", "VIP_STATUS",
                                                Localization::GetString("Shop_UI", "VIP_ACTIVE")));
    const std::string amount = TimeLeftText(subscription.SubscriptionTimeLeft());
    if (auto* until = vipUntilText.Get()) {
        until->GameObject().SetActive(true);
        until->SetText(Localization::GetString("Shop_UI", "VIP_UNTIL", amount));
    }
}

void ShopView::ShowDeactiveVIP() {
    if (auto* status = vipStatusText.Get())
        status->SetText(Localization::GetString("Shop_UI", "VIP_STATUS",
                                                Localization::GetString("Shop_UI", "VIP_DEACTIVE")));
    if (auto* until = vipUntilText.Get()) until->GameObject().SetActive(false);
}

void ShopView::ShowInfoPopup(const std::string& text) {
    if (!infoPopup) return;
    auto& popup = Engine::Instantiate<InfoPopup>(infoPopup);
    popup.Setup(text, std::nullopt, "", nullptr);
}

void ShopView::OnPackageSelect(const Package& package) {
    if (auto* controller = _controller.Get()) controller->PurchasePackage(package);
}

} // namespace Game::Shop
