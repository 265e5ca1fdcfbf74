#include "shop/UserPropertiesController.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"
#include "shop/ShopService.h"
#include "network/rest/ServiceHandler.h"

#include <algorithm>

namespace Game::Shop {

namespace {
std::shared_ptr<Network::Rest::ServiceHandler> Handler() {
    if (!Network::NetworkClient::HasInstance()) return nullptr;
    return Network::NetworkClient::Instance().ServiceHandler();
}
} // namespace

void UserPropertiesController::Start() {
    _sceneChanged =
        Engine::Scenes::ActiveChanged().Add(*this, [this](const std::string&, const std::string& next) {
            if (next == "Menu") UpdateProperties();
        });
    if (Engine::Scenes::Active().Name() == "Menu") UpdateProperties();
}

void UserPropertiesController::OnDestroy() {
    Engine::Scenes::ActiveChanged().Remove(_sceneChanged);
}

bool UserPropertiesController::HasAsset(const AssetPacket& asset) const {
    return std::any_of(_userAssets.begin(), _userAssets.end(),
                       [&](const AssetPacket& a) { return &a == &asset; });
}

void UserPropertiesController::UpdateProperties() {
    LoadAssets();
    LoadSubscription();
}

void UserPropertiesController::LoadAssets() {
    Engine::StartFlow(*this, LoadAssetsFlow(Engine::Ref<UserPropertiesController>(*this)));
}

void UserPropertiesController::LoadSubscription() {
    Engine::StartFlow(*this, LoadSubscriptionFlow(Engine::Ref<UserPropertiesController>(*this)));
}

Engine::Task<> UserPropertiesController::LoadAssetsFlow(Engine::Ref<UserPropertiesController> self) {
    auto handler = Handler();
    if (!handler) co_return;
    auto result = co_await handler->ShopService().GetUserAssets();
    auto* cache = self.Get();
    if (!cache || !result.Success) co_return;
    cache->_userAssets = result.Data ? std::move(*result.Data) : std::vector<AssetPacket>{};
    cache->OnUpdateAssets.Raise(cache->_userAssets);
}

Engine::Task<> UserPropertiesController::LoadSubscriptionFlow(Engine::Ref<UserPropertiesController> self) {
    auto handler = Handler();
    if (!handler) co_return;
    auto result = co_await handler->ShopService().GetUserSubscription();
    auto* cache = self.Get();
    if (!cache) co_return;
    if (result.Success) {
        cache->_hasSubscription = true;
        cache->_userSubscription = result.Data;
        cache->OnUpdateSubscription.Raise(true, cache->_userSubscription);
    } else if (result.ErrorCode && *result.ErrorCode == "hasNoActiveSubscription") {
        cache->_hasSubscription = false;
        cache->_userSubscription.reset();
        cache->OnUpdateSubscription.Raise(false, cache->_userSubscription);
    }
}

} // namespace Game::Shop
