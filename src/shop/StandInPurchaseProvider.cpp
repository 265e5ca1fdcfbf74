#include "shop/StandInPurchaseProvider.h"
#include "engine/core/Console.h"
#include "engine/platform/Platform.h"
#include "foundation/SaveManager.h"
#include "network/NetworkClient.h"

#include <nlohmann/json.hpp>

namespace Game::Shop {

using Engine::Platform::PurchaseOutcome;

Engine::Task<PurchaseOutcome> StandInPurchaseProvider::Purchase(const std::string& productId) {
    if (!Network::NetworkClient::HasInstance() || !SaveManager::HasKey("user_id"))
        co_return PurchaseOutcome::Failed;
    Engine::Net::HttpRequest request;
    request.Method = Engine::Net::HttpMethod::Post;
    request.Url = Network::NetworkClient::Instance().TargetDomain() + "/__test/grant";
    request.Headers.emplace_back("content-type", "application/json");
    request.Body =
        nlohmann::json{{"userId", SaveManager::Get<std::string>("user_id")}, {"sku", productId}}.dump();
    const auto response = co_await Engine::Platform::SendAsync(std::move(request));
    if (response.IsFinished() && response.StatusCode / 100 == 2) co_return PurchaseOutcome::Granted;
    Engine::Console::Warning("StandInPurchaseProvider:: " + productId + " not granted (status " +
                             std::to_string(response.StatusCode) + ")");
    co_return PurchaseOutcome::Failed;
}

} // namespace Game::Shop
