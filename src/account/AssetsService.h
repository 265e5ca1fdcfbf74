/*
 * Declares two layers for assets: a repository that sends the request and a service that narrows
 * its answer to one type. The repository returns the full request result, while the service
 * reduces it to an optional list, so status and error details end there. The service owns a
 * concrete repository by value.
 */
#pragma once
#include "account/Models.h"
#include "engine/core/Task.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Network::Rest {
// A forward declaration is enough, because this header only passes pointers to the handler around.
class ServiceHandler;
}

namespace Game::Network::Rest::Services::Assets {

using Models::AssetPacket;
using Rest::Models::RequestArrayResult;

class IAssetsRepository {
public:
    virtual ~IAssetsRepository() = default;
    // The server's whole asset list. Open: sent even while nobody is signed in.
    virtual Engine::Task<RequestArrayResult<AssetPacket>> GetAssets() = 0;
};

// The base with the sending helpers is inherited privately, so users of the class see only the
// interface.
class AssetsRepository final : public IAssetsRepository, private Rest::Repository {
public:
    // Holds the handler weakly, so a repository does not keep it alive.
    explicit AssetsRepository(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "AssetsRepository") {}
    Engine::Task<RequestArrayResult<AssetPacket>> GetAssets() override;
};

// The server's assets of one type, in the server's order; none when the request fails. Nothing is cached.
class IAssetsService {
public:
    virtual ~IAssetsService() = default;
    virtual Engine::Task<std::optional<std::vector<AssetPacket>>> GetUserAvatars() = 0;
    virtual Engine::Task<std::optional<std::vector<AssetPacket>>> GetUserAvatarCovers() = 0;
    virtual Engine::Task<std::optional<std::vector<AssetPacket>>> GetGroupAvatars() = 0;
};

class AssetsService final : public IAssetsService {
public:
    // The shared pointer turns into the repository's weak one here; the owner of the handler must
    // keep it for as long as requests are made.
    explicit AssetsService(const std::shared_ptr<ServiceHandler>& handler) : _repository(handler) {}
    Engine::Task<std::optional<std::vector<AssetPacket>>> GetUserAvatars() override;
    Engine::Task<std::optional<std::vector<AssetPacket>>> GetUserAvatarCovers() override;
    Engine::Task<std::optional<std::vector<AssetPacket>>> GetGroupAvatars() override;

private:
    AssetsRepository _repository;
};

} // namespace Game::Network::Rest::Services::Assets
