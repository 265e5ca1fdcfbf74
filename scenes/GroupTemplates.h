#pragma once
#include "engine/core/SceneObject.h"

namespace Builders {

// The group rows and panels: "GroupInstance", "GroupMainView" (the group chat), "GroupInfoView" and
// "GroupCreationView".
void RegisterGroupTemplates();
// The groups screen on the menu's social tab, with its controller and the three panel controllers at the
// root of the scene being built; selecting the tab reloads the lists.
void BuildGroupsScreen(Engine::SceneObject& socialTab);

} // namespace Builders
