#include "games/ludo/GameManager.h"
#include "games/ludo/LudoGame.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"

namespace Games::Ludo {

Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    const auto& handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().LudoGame() : nullptr;
}

} // namespace Games::Ludo
