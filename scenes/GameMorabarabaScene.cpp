#include "engine/core/Scenes.h"
#include "games/morabaraba/GameManager.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/MatchTemplates.h"

namespace Builders {

void RegisterGameMorabarabaScene() {
    // Our choice: 20 seconds per turn.
    Engine::Scenes::Register("Morabaraba",
                             [] { BuildGameScene<Games::Morabaraba::GameManager>("Morabaraba", 20.0f, 2); });
}

} // namespace Builders
