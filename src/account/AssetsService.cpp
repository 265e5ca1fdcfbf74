/*
 * Downloads the whole asset list and picks out one type on the client. A getter starts its own
 * request and hands the pending task to OfType, so calling all three getters sends three requests.
 */
#include "account/AssetsService.h"
#include "network/rest/ServiceHandler.h"

namespace Game::Network::Rest::Services::Assets {

namespace {
// Awaits the whole list and keeps the assets of one type name (exact comparison), in the server's order.
Engine::Task<std::optional<std::vector<AssetPacket>>>
OfType(Engine::Task<RequestArrayResult<AssetPacket>> request, std::string typeName) {
    auto result = co_await request;
    // No value means that the request failed. A successful answer without data or without a match
    // gives an empty list instead: for the types avatar, avatarCover, avatar, asking for
    // "groupAvatar" keeps none and asking for "avatar" keeps the first and third.
    if (!result.Success) co_return std::nullopt;
    std::vector<AssetPacket> kept;
    if (result.Data)
        for (auto& asset : *result.Data)
            if (asset.Type.Name == typeName) kept.push_back(asset);
    co_return kept;
}
} // namespace

Engine::Task<RequestArrayResult<AssetPacket>> AssetsRepository::GetAssets() {
    Log("GetAssets", "Get user assets request sent!");
    return SendArray<AssetPacket>("/api/v1/assets/user", HttpMethod::Get, std::nullopt,
                                  SendOptions::WithoutAuth());
}

Engine::Task<std::optional<std::vector<AssetPacket>>> AssetsService::GetUserAvatars() {
    return OfType(_repository.GetAssets(), "avatar");
}

Engine::Task<std::optional<std::vector<AssetPacket>>> AssetsService::GetUserAvatarCovers() {
    return OfType(_repository.GetAssets(), "avatarCover");
}

Engine::Task<std::optional<std::vector<AssetPacket>>> AssetsService::GetGroupAvatars() {
    return OfType(_repository.GetAssets(), "groupAvatar");
}

} // namespace Game::Network::Rest::Services::Assets
