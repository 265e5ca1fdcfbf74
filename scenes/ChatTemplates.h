#pragma once
#include "account/IAvatarView.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Engine::Ui {
class InputField;
}

namespace Builders {

// A message row's frame: an avatar widget beside a column for the name and the text. Our choice: the
// player's own rows put the avatar on the right, other players' on the left.
struct AvatarRow {
    Engine::SceneObject& root;
    Engine::SceneObject& column;
    Engine::Ref<IAvatarView> avatar;
};
AvatarRow BuildAvatarRow(Engine::SceneObject* parent, const char* name, bool mine, float spacing);

// The friendly-games panel of a chat: a toggle slides it open over the chat; its buttons start a friendly
// match of their game (from the group chat when isGroup).
void BuildFriendlyGames(Engine::SceneObject& parent, Engine::Ui::InputField& chatField, bool isGroup);

// The chat rows: "MyMessageInstance" and "OthersMessageInstance" (text rows of the player's own and of other
// players' messages), "SystemMessage" (a group system line).
void RegisterChatTemplates();
// The chat hub, at the root of the scene being built (the menu).
void BuildChatHub();
// The direct-chat controller, at the root of the scene being built (the menu).
void BuildChatScreens();

} // namespace Builders
