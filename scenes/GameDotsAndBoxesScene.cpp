#include "engine/core/Scenes.h"
#include "games/dots_and_boxes/GameManager.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/MatchTemplates.h"

namespace Builders {

void RegisterGameDotsAndBoxesScene() {
    // Our choice: 15 seconds per turn.
    Engine::Scenes::Register(
        "DotsAndBoxes", [] { BuildGameScene<Games::DotsAndBoxes::GameManager>("DotsAndBoxes", 15.0f, 2); });
}

} // namespace Builders
