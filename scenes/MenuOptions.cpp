#include "scenes/MenuScene.h"

namespace Builders {

void BuildMenuOptions(Engine::SceneObject& /*menuRoot*/) {}

} // namespace Builders
