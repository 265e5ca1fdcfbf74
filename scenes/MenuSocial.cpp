/*
 * Fills the social tab with the friends and groups screens; the chat builders receive no parent
 * here.
 */
#include "scenes/ChatTemplates.h"
#include "scenes/FriendsTemplates.h"
#include "scenes/GroupTemplates.h"
#include "scenes/MenuScene.h"

namespace Builders {

void BuildMenuSocial(Engine::SceneObject& socialTab) {
    BuildFriendsScreen(socialTab);
    BuildChatHub();
    BuildChatScreens();
    BuildGroupsScreen(socialTab);
}

} // namespace Builders
