#pragma once
#include "account/Models.h"
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"
#include "shop/ShopModels.h"

#include <memory>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Shop {

using Models::ShopConsumablePacket;
using Models::ShopSubscriptionPacket;
using Models::UserSubscriptionPacket;
using Rest::Models::RequestArrayResult;
using Rest::Models::RequestResult;
using AssetPacket = Assets::Models::AssetPacket;

namespace Repositories {
class IShopRepository {
public:
    virtual ~IShopRepository() = default;
    virtual Engine::Task<RequestArrayResult<ShopConsumablePacket>> GetShopConsumables() = 0;
    virtual Engine::Task<RequestArrayResult<AssetPacket>> GetUserAssets() = 0;
    virtual Engine::Task<RequestArrayResult<ShopSubscriptionPacket>> GetShopSubscriptions() = 0;
    // The player's active subscription; a player without one gets the error code "hasNoActiveSubscription".
    virtual Engine::Task<RequestResult<UserSubscriptionPacket>> GetUserSubscription() = 0;
};
} // namespace Repositories
using Repositories::IShopRepository;

class IShopService : public IShopRepository {};

class ShopRepository final : public IShopRepository, private Rest::Repository {
public:
    explicit ShopRepository(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "ShopRepository") {}
    Engine::Task<RequestArrayResult<ShopConsumablePacket>> GetShopConsumables() override;
    Engine::Task<RequestArrayResult<AssetPacket>> GetUserAssets() override;
    Engine::Task<RequestArrayResult<ShopSubscriptionPacket>> GetShopSubscriptions() override;
    Engine::Task<RequestResult<UserSubscriptionPacket>> GetUserSubscription() override;
};

class ShopService final : public IShopService {
public:
    explicit ShopService(const std::shared_ptr<ServiceHandler>& handler) : _repository(handler) {}
    Engine::Task<RequestArrayResult<ShopConsumablePacket>> GetShopConsumables() override {
        return _repository.GetShopConsumables();
    }
    Engine::Task<RequestArrayResult<AssetPacket>> GetUserAssets() override { return _repository.GetUserAssets(); }
    Engine::Task<RequestArrayResult<ShopSubscriptionPacket>> GetShopSubscriptions() override {
        return _repository.GetShopSubscriptions();
    }
    Engine::Task<RequestResult<UserSubscriptionPacket>> GetUserSubscription() override {
        return _repository.GetUserSubscription();
    }

private:
    ShopRepository _repository;
};

} // namespace Game::Network::Rest::Services::Shop
