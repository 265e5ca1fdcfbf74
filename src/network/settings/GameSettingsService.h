/*
 * Declares the settings service and its repository, each behind an interface. The service owns the
 * repository and remembers the last settings fetched, while the repository reaches the handler
 * only through a weak pointer. A service must be held by shared_ptr before its first fetch.
 */
#pragma once
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"
#include "network/settings/Models.h"

#include <memory>
#include <optional>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::GameSettings {

class IGameSettingsRepository {
public:
    virtual ~IGameSettingsRepository() = default;
    virtual Engine::Task<Models::RequestResult<Models::GameSettingsResponse>> GetGameSettings() = 0;
};

class IGameSettingsService {
public:
    virtual ~IGameSettingsService() = default;
    virtual Engine::Task<Models::RequestResult<Models::GameSettingsResponse>> GetGameSettingsAsync() = 0;
    virtual const std::optional<Models::GameSettingsResponse>& CurrentSettings() const = 0;
};

// Private inheritance keeps Send and the handler out of reach of the repository's users.
class GameSettingsRepository final : public IGameSettingsRepository, private Rest::Repository {
public:
    explicit GameSettingsRepository(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "GameSettingsRepository") {}
    Engine::Task<Models::RequestResult<Models::GameSettingsResponse>> GetGameSettings() override;
};

class GameSettingsService final : public IGameSettingsService,
                                  public std::enable_shared_from_this<GameSettingsService> {
public:
    // The handler owns this service, so the pointer is stored weakly; a strong one would form a
    // cycle.
    explicit GameSettingsService(const std::shared_ptr<ServiceHandler>& handler);
    Engine::Task<Models::RequestResult<Models::GameSettingsResponse>> GetGameSettingsAsync() override;
    // Empty until a fetch succeeds. The reference sees later fetches too.
    const std::optional<Models::GameSettingsResponse>& CurrentSettings() const override {
        return _currentSettings;
    }

private:
    // Holds the service by value, since _currentSettings is written after the await.
    static Engine::Task<Models::RequestResult<Models::GameSettingsResponse>>
    Fetch(std::shared_ptr<GameSettingsService> self);
    std::unique_ptr<GameSettingsRepository> _gameSettingRepo;
    std::optional<Models::GameSettingsResponse> _currentSettings;
};

} // namespace Game::Network::Rest::Services::GameSettings
