#include "social/ChatService.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Chat {

Engine::Task<RequestResult<bool>> ChatRepository::Subscribe() {
    auto handler = _handler.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<bool>{});
    if (Logger::LoggerManager::HasInstance())
        Logger::LoggerManager::Instance().LogNetworkInfo(
            "ChatRepository:: Subscribe:: Subscribe request sent!");
    return handler->SendRequestAsync<bool>("/api/v1/chats/subscribe", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::Chat
