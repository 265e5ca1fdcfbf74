#include "games/esmfamil/GameManager.h"
#include "games/esmfamil/EsmfamilGame.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

namespace Games::Esmfamil {

Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    const auto& handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().EsmfamilGame() : nullptr;
}

} // namespace Games::Esmfamil
