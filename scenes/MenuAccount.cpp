#include "scenes/MenuScene.h"

namespace Builders {

void BuildMenuAccount(Engine::SceneObject& /*menuRoot*/, Engine::SceneObject& /*profileTab*/) {}

} // namespace Builders
