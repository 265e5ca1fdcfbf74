#include "games/dots_and_boxes/GameManager.h"
#include "games/dots_and_boxes/DotsAndBoxesGame.h"
#include "matches/GamesService.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

namespace Games::DotsAndBoxes {

Game::Network::Rest::Services::Games::GameRestClient* GameManager::RestClient() const {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    const auto& handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    return handler ? &handler->GamesService().DotsAndBoxesGame() : nullptr;
}

} // namespace Games::DotsAndBoxes
