#include "scenes/SceneRegistry.h"
#include "scenes/InitScene.h"

namespace Builders {

void RegisterAll() {
    RegisterInitScene();
}

} // namespace Builders
