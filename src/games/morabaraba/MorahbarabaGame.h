#pragma once
#include "matches/GameRestClient.h"

namespace Game::Network::Rest::Services::Games {

// The REST client of the game's own calls.
class MorahbarabaGame final : public GameRestClient {
public:
    explicit MorahbarabaGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "MorabarabaGame", "morabaraba") {}
};

} // namespace Game::Network::Rest::Services::Games
