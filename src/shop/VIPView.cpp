#include "shop/VIPView.h"
#include "shop/UserPropertiesController.h"

namespace Game::Shop {

void VIPView::OnEnable() {
    if (!UserPropertiesController::HasInstance()) {
        Apply(false);
        return;
    }
    auto& cache = UserPropertiesController::Instance();
    _subscription = cache.OnUpdateSubscription.Add(
        *this, [this](bool isActive, const std::optional<UserPropertiesController::UserSubscriptionPacket>&) {
            Apply(isActive);
        });
    Apply(cache.IsAnySubscriptionActive());
}

void VIPView::OnDisable() {
    if (UserPropertiesController::HasInstance())
        UserPropertiesController::Instance().OnUpdateSubscription.Remove(_subscription);
    _subscription = {};
}

void VIPView::Apply(bool active) {
    if (auto* on = onEnable.Get()) on->SetActive(active);
    if (auto* off = onDisable.Get()) off->SetActive(!active);
}

} // namespace Game::Shop
