#include "games/snakes_and_ladders/GameManager.h"
#include "games/snakes_and_ladders/SnakeLadderGame.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

namespace Games::SnakeAndLadder {

Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    const auto& handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().SnakeLadderGame() : nullptr;
}

} // namespace Games::SnakeAndLadder
