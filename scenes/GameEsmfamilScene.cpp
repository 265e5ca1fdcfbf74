#include "engine/core/Scenes.h"
#include "games/esmfamil/GameManager.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/MatchTemplates.h"

namespace Builders {

void RegisterGameEsmfamilScene() {
    // Our choice: 60 seconds per turn.
    Engine::Scenes::Register("Esmfamil",
                             [] { BuildGameScene<Games::Esmfamil::GameManager>("Esmfamil", 60.0f, 4); });
}

} // namespace Builders
