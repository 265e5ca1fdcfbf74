#pragma once
#include "engine/core/Task.h"

#include <memory>
#include <string>

namespace Engine::Platform {

enum class PurchaseOutcome { Granted, Failed, Cancelled };

// The store's billing: buys one product for the player. Only Granted means the product was handed over.
class IPurchaseProvider {
public:
    virtual ~IPurchaseProvider() = default;
    virtual Task<PurchaseOutcome> Purchase(const std::string& productId) = 0;
};

// The installed provider; without one, every purchase fails (there is no store on this platform).
IPurchaseProvider& Purchases();
void SetPurchases(std::shared_ptr<IPurchaseProvider> provider);

} // namespace Engine::Platform
