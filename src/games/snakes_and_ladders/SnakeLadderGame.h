#pragma once
#include "matches/GameRestClient.h"

namespace Game::Network::Rest::Services::Games::SnakeLadder {

// The REST client of the game's own calls.
class SnakeLadderGame final : public GameRestClient {
public:
    explicit SnakeLadderGame(std::weak_ptr<ServiceHandler> handler)
        : GameRestClient(std::move(handler), "SnakeLadderGame", "snake-ladder") {}
};

} // namespace Game::Network::Rest::Services::Games::SnakeLadder
