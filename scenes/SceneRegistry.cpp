#include "scenes/SceneRegistry.h"
#include "scenes/InitScene.h"
#include "scenes/PopupTemplates.h"

namespace Builders {

void RegisterAll() {
    RegisterPopupTemplates();
    RegisterInitScene();
}

} // namespace Builders
