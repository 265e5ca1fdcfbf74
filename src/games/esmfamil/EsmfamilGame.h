#pragma once
#include "matches/GameRestClient.h"

namespace Game::Network::Rest::Services::Games::Esmfamil {

// The REST client of the game's own calls.
class EsmfamilGame final : public GameRestClient {
public:
    explicit EsmfamilGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "EsmfamilGame", "esm-famil") {}
};

} // namespace Game::Network::Rest::Services::Games::Esmfamil
