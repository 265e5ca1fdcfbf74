#pragma once
#include "engine/core/SceneObject.h"

namespace Builders {

// The friends screen's rows ("FriendInstance", "FriendInviteInstance", "FriendRequestInstance",
// "FriendToggleInstance") and the request-by-name popup ("RequestToUserView").
void RegisterFriendsTemplates();
// The friends screen on the menu's social tab; selecting the tab reloads it and starts its polling,
// leaving the tab stops the polling.
void BuildFriendsScreen(Engine::SceneObject& socialTab);

} // namespace Builders
