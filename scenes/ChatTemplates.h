#pragma once

namespace Builders {

// The chat rows: "MyMessageInstance" and "OthersMessageInstance" (text rows of the player's own and of other
// players' messages), "SystemMessage" (a group system line).
void RegisterChatTemplates();
// The chat hub, at the root of the scene being built (the menu).
void BuildChatHub();
// The direct-chat controller and the groups side, at the root of the scene being built (the menu).
void BuildChatScreens();

} // namespace Builders
