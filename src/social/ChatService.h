#pragma once
#include "engine/core/Task.h"
#include "network/rest/Models.h"

#include <memory>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Chat {

using Rest::Models::RequestResult;

class IChatRepository {
public:
    virtual ~IChatRepository() = default;
    // Puts this player's socket connections into chat delivery.
    virtual Engine::Task<RequestResult<bool>> Subscribe() = 0;
};

class IChatService : public IChatRepository {};

class ChatRepository final : public IChatRepository {
public:
    explicit ChatRepository(std::weak_ptr<ServiceHandler> handler) : _handler(std::move(handler)) {}
    Engine::Task<RequestResult<bool>> Subscribe() override;

private:
    std::weak_ptr<ServiceHandler> _handler;
};

class ChatService final : public IChatService {
public:
    explicit ChatService(const std::shared_ptr<ServiceHandler>& handler) : _repository(handler) {}
    Engine::Task<RequestResult<bool>> Subscribe() override { return _repository.Subscribe(); }

private:
    ChatRepository _repository;
};

} // namespace Game::Network::Rest::Services::Chat
