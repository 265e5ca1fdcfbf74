#pragma once
#include "account/IAvatarView.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Builders {

// A message row's frame: an avatar widget beside a column for the name and the text. Our choice: the
// player's own rows put the avatar on the right, other players' on the left.
struct AvatarRow {
    Engine::SceneObject& root;
    Engine::SceneObject& column;
    Engine::Ref<IAvatarView> avatar;
};
AvatarRow BuildAvatarRow(Engine::SceneObject* parent, const char* name, bool mine, float spacing);

// The chat rows: "MyMessageInstance" and "OthersMessageInstance" (text rows of the player's own and of other
// players' messages), "SystemMessage" (a group system line).
void RegisterChatTemplates();
// The chat hub, at the root of the scene being built (the menu).
void BuildChatHub();
// The direct-chat controller and the groups side, at the root of the scene being built (the menu).
void BuildChatScreens();

} // namespace Builders
