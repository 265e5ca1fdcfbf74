#pragma once
#include "games/shared/OnlineGameManager.h"

namespace Games::Ludo {

// The match manager of the game. The game's own rules build on it.
class GameManager : public Shared::OnlineGameManager {
public:
    GameManager() : OnlineGameManager(Rules{true, true, ResultsPanel::ByMode, false, false}) {}

protected:
    Game::Network::Rest::Services::Games::GameRestClient* RestClient() const override;
};

} // namespace Games::Ludo
