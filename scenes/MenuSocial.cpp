#include "scenes/ChatTemplates.h"
#include "scenes/MenuScene.h"

namespace Builders {

void BuildMenuSocial(Engine::SceneObject& /*socialTab*/) {
    BuildChatHub();
    BuildChatScreens();
}

} // namespace Builders
