#pragma once
#include "matches/GameRestClient.h"

namespace Game::Network::Rest::Services::Games {

// The REST client of the game's own calls.
class DotsAndBoxesGame final : public GameRestClient {
public:
    explicit DotsAndBoxesGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "DotsAndBoxesGame", "dot-and-box") {}
};

} // namespace Game::Network::Rest::Services::Games
