#include "engine/core/Scenes.h"
#include "scenes/SceneRegistry.h"
#include "scenes/Widgets.h"

namespace Builders {

void RegisterLoginScene() {
    Engine::Scenes::Register("Login",
                             [] { Widgets::LocalText(nullptr, "title", "Login_UI", "LOGIN_TITLE"); });
}

} // namespace Builders
