#include "shop/UserPropertiesController.h"
#include "network/NetworkClient.h"
#include "shop/ShopService.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Shop {

void UserPropertiesController::Start() {
    _sceneChanged =
        Engine::Scenes::ActiveChanged().Add(*this, [this](const std::string&, const std::string& next) {
            if (next == "Menu") LoadSubscription();
        });
    if (Engine::Scenes::Active().Name() == "Menu") LoadSubscription();
}

void UserPropertiesController::OnDestroy() {
    Engine::Scenes::ActiveChanged().Remove(_sceneChanged);
}

void UserPropertiesController::LoadSubscription() {
    Engine::StartFlow(*this, LoadSubscriptionFlow(Engine::Ref<UserPropertiesController>(*this)));
}

Engine::Task<> UserPropertiesController::LoadSubscriptionFlow(Engine::Ref<UserPropertiesController> self) {
    if (!Network::NetworkClient::HasInstance()) co_return;
    auto handler = Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) co_return;
    auto result = co_await handler->ShopService().GetUserSubscription();
    auto* cache = self.Get();
    if (!cache) co_return;
    if (result.Success) {
        cache->_hasSubscription = true;
        cache->_userSubscription = result.Data;
    } else if (result.ErrorCode && *result.ErrorCode == "hasNoActiveSubscription") {
        cache->_hasSubscription = false;
        cache->_userSubscription.reset();
    }
}

} // namespace Game::Shop
