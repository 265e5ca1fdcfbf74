#include "shop/ShopService.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Shop {

Engine::Task<RequestResult<UserSubscriptionPacket>> ShopRepository::GetUserSubscription() {
    if (Logger::LoggerManager::HasInstance())
        Logger::LoggerManager::Instance().LogNetworkInfo(
            "ShopRepository:: GetUserSubscription:: Get user subscription request sent.");
    auto handler = _serviceHandler.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<UserSubscriptionPacket>{});
    return handler->SendRequestAsync<UserSubscriptionPacket>("/api/v1/user-subscriptions/user/active",
                                                             HttpMethod::Get);
}

} // namespace Game::Network::Rest::Services::Shop
