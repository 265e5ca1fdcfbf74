#pragma once
#include "games/shared/OnlineGameManager.h"

namespace Games::Esmfamil {

// The match manager of the game. The game's own rules build on it.
class GameManager : public Shared::OnlineGameManager {
public:
    GameManager() : OnlineGameManager(Rules{false, false, ResultsPanel::ByRows, false, false}) {}

protected:
    Game::Network::Rest::Services::Games::GameRestClient* RestClient() const override;
};

} // namespace Games::Esmfamil
