#include "shop/ShopService.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Shop {

Engine::Task<RequestResult<UserSubscriptionPacket>> ShopRepository::GetUserSubscription() {
    Log("GetUserSubscription", "Get user subscription request sent.");
    return Send<UserSubscriptionPacket>("/api/v1/user-subscriptions/user/active", HttpMethod::Get);
}

} // namespace Game::Network::Rest::Services::Shop
