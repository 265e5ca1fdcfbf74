#pragma once
#include "games/shared/GameRestClient.h"

namespace Game::Network::Rest::Services::Games::Ludo {

// The REST client of the game's own calls.
class LudoGame final : public GameRestClient {
public:
    explicit LudoGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "LudoGame", "ludo") {}
};

} // namespace Game::Network::Rest::Services::Games::Ludo
