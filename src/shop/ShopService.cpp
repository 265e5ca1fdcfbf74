#include "shop/ShopService.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Shop {

Engine::Task<RequestArrayResult<ShopConsumablePacket>> ShopRepository::GetShopConsumables() {
    Log("GetShopConsumables", "Get shop consumables request sent.");
    return SendArray<ShopConsumablePacket>("/api/v1/shop-consumables/user", HttpMethod::Get);
}

Engine::Task<RequestArrayResult<AssetPacket>> ShopRepository::GetUserAssets() {
    Log("GetUserAssets", "Get user assets request sent.");
    return SendArray<AssetPacket>("/api/v1/shop-assets/user", HttpMethod::Get);
}

Engine::Task<RequestArrayResult<ShopSubscriptionPacket>> ShopRepository::GetShopSubscriptions() {
    Log("GetShopSubscriptions", "Get shop subscriptions request sent.");
    return SendArray<ShopSubscriptionPacket>("/api/v1/shop-subscriptions/user", HttpMethod::Get);
}

Engine::Task<RequestResult<UserSubscriptionPacket>> ShopRepository::GetUserSubscription() {
    Log("GetUserSubscription", "Get user subscription request sent.");
    return Send<UserSubscriptionPacket>("/api/v1/user-subscriptions/user/active", HttpMethod::Get);
}

} // namespace Game::Network::Rest::Services::Shop
