#include "games/morabaraba/GameManager.h"
#include "games/morabaraba/MorahbarabaGame.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

namespace Games::Morabaraba {

Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    const auto& handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().MorahbarabaGame() : nullptr;
}

} // namespace Games::Morabaraba
