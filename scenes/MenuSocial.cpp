#include "scenes/MenuScene.h"

namespace Builders {

void BuildMenuSocial(Engine::SceneObject& /*socialTab*/) {}

} // namespace Builders
