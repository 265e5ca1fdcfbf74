#include "scenes/MenuScene.h"

namespace Builders {

void BuildMenuGames(Engine::SceneObject& /*gamesTab*/) {}

} // namespace Builders
