/*
 * Runs the shop screen: it joins the packages shipped with the game to the server's offers, sells
 * them and shows the VIP state. Start connects the view, starts the catalogue load and subscribes
 * to subscription and language changes. Loading and buying run as coroutines owned by this object,
 * each guarded by a flag so that only one starts at a time. The view is reached through a
 * weak-style reference that is asked again after each wait. A granted purchase refreshes the
 * shared caches, whose subscription event then updates the VIP texts.
 */
#include "shop/ShopController.h"
#include "account/WealthManager.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Purchases.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "shop/ShopService.h"
#include "shop/ShopView.h"
#include "shop/UserPropertiesController.h"

namespace Game::Shop {

using Engine::L10n::Localization;

// The view is stored and initialised before LoadPackages, whose flow shows the loading state on
// it.
void ShopController::Start() {
    if (auto* view = GetComponent<ShopView>()) {
        _view = Engine::Ref<ShopView>(*view);
        view->Init(*this);
    }
    LoadPackages();
    if (UserPropertiesController::HasInstance())
        _subscriptionChanged = UserPropertiesController::Instance().OnUpdateSubscription.Add(
            *this, [this](bool isActive, const std::optional<UserSubscriptionPacket>& subscription) {
                OnUpdateSubscription(isActive, subscription);
            });
    _localeChanged = Localization::SelectedLocaleChanged().Add(
        *this, [this](const Engine::L10n::Locale& locale) { OnChangeLocale(locale); });
}

void ShopController::OnDestroy() {
    // The singleton may already be gone when the screen is torn down, so it is checked again
    // instead of assumed from Start.
    if (UserPropertiesController::HasInstance())
        UserPropertiesController::Instance().OnUpdateSubscription.Remove(_subscriptionChanged);
    Localization::SelectedLocaleChanged().Remove(_localeChanged);
}

void ShopController::LoadPackages() {
    if (_isLoaded) return;
    // Raised before the flow starts, so a second call while the requests are still open starts
    // nothing.
    _isLoaded = true;
    Engine::StartFlow(*this, LoadPackagesFlow());
}

Engine::Task<> ShopController::LoadPackagesFlow() {
    if (auto* view = View()) view->ShowLoading();
    auto packages = PackageSO::LoadAll();
    if (!Network::NetworkClient::HasInstance()) co_return;
    auto handler = Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) co_return;
    auto consumables = co_await handler->ShopService().GetShopConsumables();
    if (!consumables.Success) co_return;
    auto subscriptions = co_await handler->ShopService().GetShopSubscriptions();
    if (!subscriptions.Success) co_return;
    // Null and inactive packages go before the view sees the list, so an offer for one finds no
    // package to match.
    std::erase_if(packages, [](const Package& p) { return !p || !p->IsActive(); });
    // Asked for again because the view may have been destroyed during the two requests; the
    // pointer from the top of the flow can't be reused.
    auto* view = View();
    if (!view) co_return;
    // A successful reply without data counts as an empty list of offers.
    view->LoadConsumables(packages, consumables.Data.value_or(std::vector<ShopView::ShopConsumablePacket>{}));
    view->LoadSubscriptions(packages,
                            subscriptions.Data.value_or(std::vector<ShopView::ShopSubscriptionPacket>{}));
    view->HideLoading();
}

void ShopController::PurchasePackage(const Package& package) {
    if (!package) return;
    if (package->GetPackageType() == PackageType::Vip && UserPropertiesController::HasInstance() &&
        UserPropertiesController::Instance().IsAnySubscriptionActive()) {
        if (auto* view = View())
            view->ShowInfoPopup(Localization::GetString("Errors", "PLAYER_HAS_ACTIVE_VIP"));
        return;
    }
    if (_isPurchasing) return;
    _isPurchasing = true;
    Engine::StartFlow(*this, PurchaseFlow(package));
}

// The package is taken by value: the coroutine outlives the caller's reference, and its own
// shared_ptr keeps the package alive until the title is shown.
Engine::Task<> ShopController::PurchaseFlow(Package package) {
    const auto outcome = co_await Engine::Platform::Purchases().Purchase(package->ProductId());
    // Lowered before the outcome is examined, so a cancelled or failed purchase can be tried
    // again.
    _isPurchasing = false;
    if (outcome != Engine::Platform::PurchaseOutcome::Granted) co_return;
    if (auto* view = View())
        view->ShowInfoPopup(
            Localization::GetString("Shop_UI", "PURCHASE_SUCCESSFUL", package->GetLocalizedTitle()));
    if (UserPropertiesController::HasInstance()) {
        UserPropertiesController::Instance().LoadAssets();
        UserPropertiesController::Instance().LoadSubscription();
    }
    if (WealthManager::HasInstance()) WealthManager::Instance().UpdateWealth();
}

void ShopController::OnUpdateSubscription(bool isActive,
                                          const std::optional<UserSubscriptionPacket>& subscription) {
    auto* view = View();
    if (!view) return;
    // Both are needed: an active flag without a packet has no details to show and falls to the
    // inactive text.
    if (isActive && subscription)
        view->ShowActiveVIP(*subscription);
    else
        view->ShowDeactiveVIP();
}

// Replays the cached state through the normal update, so the VIP texts are rebuilt in the new
// language.
void ShopController::OnChangeLocale(const Engine::L10n::Locale&) {
    if (!UserPropertiesController::HasInstance()) return;
    const auto& cache = UserPropertiesController::Instance();
    OnUpdateSubscription(cache.IsAnySubscriptionActive(), cache.UserSubscription());
}

} // namespace Game::Shop
