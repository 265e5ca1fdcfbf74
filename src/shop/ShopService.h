#pragma once
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"
#include "shop/ShopModels.h"

#include <memory>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Shop {

using Models::UserSubscriptionPacket;
using Rest::Models::RequestResult;

class IShopRepository {
public:
    virtual ~IShopRepository() = default;
    // The player's active subscription; a player without one gets the error code "hasNoActiveSubscription".
    virtual Engine::Task<RequestResult<UserSubscriptionPacket>> GetUserSubscription() = 0;
};

class IShopService : public IShopRepository {};

class ShopRepository final : public IShopRepository, private Rest::Repository {
public:
    explicit ShopRepository(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "ShopRepository") {}
    Engine::Task<RequestResult<UserSubscriptionPacket>> GetUserSubscription() override;
};

class ShopService final : public IShopService {
public:
    explicit ShopService(const std::shared_ptr<ServiceHandler>& handler) : _repository(handler) {}
    Engine::Task<RequestResult<UserSubscriptionPacket>> GetUserSubscription() override {
        return _repository.GetUserSubscription();
    }

private:
    ShopRepository _repository;
};

} // namespace Game::Network::Rest::Services::Shop
