#include "engine/core/Scenes.h"
#include "games/snakes_and_ladders/GameManager.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/MatchTemplates.h"

namespace Builders {

void RegisterGameSnakesAndLaddersScene() {
    // Our choice: 15 seconds per turn.
    Engine::Scenes::Register("SnakesAndLadders", [] {
        BuildGameScene<Games::SnakeAndLadder::GameManager>("SnakesAndLadders", 15.0f, 4);
    });
}

} // namespace Builders
