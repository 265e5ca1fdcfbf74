#include "shop/ShopService.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Shop {

namespace {
void LogSent(const char* line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
}
template <class T>
Engine::Task<RequestArrayResult<T>> GetArray(const std::weak_ptr<ServiceHandler>& weak, const char* path,
                                             const char* line) {
    LogSent(line);
    auto handler = weak.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestArrayResult<T>{});
    return handler->SendRequestArrayAsync<T>(path, HttpMethod::Get);
}
} // namespace

Engine::Task<RequestArrayResult<ShopConsumablePacket>> ShopRepository::GetShopConsumables() {
    return GetArray<ShopConsumablePacket>(
        _serviceHandler, "/api/v1/shop-consumables/user",
        "ShopRepository:: GetShopConsumables:: Get shop consumables request sent.");
}

Engine::Task<RequestArrayResult<AssetPacket>> ShopRepository::GetUserAssets() {
    return GetArray<AssetPacket>(_serviceHandler, "/api/v1/shop-assets/user",
                                 "ShopRepository:: GetUserAssets:: Get user assets request sent.");
}

Engine::Task<RequestArrayResult<ShopSubscriptionPacket>> ShopRepository::GetShopSubscriptions() {
    return GetArray<ShopSubscriptionPacket>(
        _serviceHandler, "/api/v1/shop-subscriptions/user",
        "ShopRepository:: GetShopSubscriptions:: Get shop subscriptions request sent.");
}

Engine::Task<RequestResult<UserSubscriptionPacket>> ShopRepository::GetUserSubscription() {
    LogSent("ShopRepository:: GetUserSubscription:: Get user subscription request sent.");
    auto handler = _serviceHandler.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<UserSubscriptionPacket>{});
    return handler->SendRequestAsync<UserSubscriptionPacket>("/api/v1/user-subscriptions/user/active",
                                                             HttpMethod::Get);
}

} // namespace Game::Network::Rest::Services::Shop
