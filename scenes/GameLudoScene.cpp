#include "engine/core/Scenes.h"
#include "games/ludo/GameManager.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/MatchTemplates.h"

namespace Builders {

void RegisterGameLudoScene() {
    // Our choice: 15 seconds per turn.
    Engine::Scenes::Register("Ludo", [] { BuildGameScene<Games::Ludo::GameManager>("Ludo", 15.0f, 4); });
}

} // namespace Builders
