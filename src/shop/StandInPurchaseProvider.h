#pragma once
#include "engine/platform/Purchases.h"

namespace Game::Shop {

// Purchases for local runs against the stand-in server: the product is granted to the signed-in player
// through the stand-in's test API (POST /__test/grant), as a store's billing would after a payment.
class StandInPurchaseProvider final : public Engine::Platform::IPurchaseProvider {
public:
    Engine::Task<Engine::Platform::PurchaseOutcome> Purchase(const std::string& productId) override;
};

} // namespace Game::Shop
