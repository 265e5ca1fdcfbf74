/*
 * Calls the registration functions one after another, general templates before scenes. Options and
 * shop templates are absent from the list because RegisterMenuScene registers them itself.
 */
#include "scenes/SceneRegistry.h"
#include "scenes/AccountTemplates.h"
#include "scenes/ChatTemplates.h"
#include "scenes/FriendsTemplates.h"
#include "scenes/GroupTemplates.h"
#include "scenes/InitScene.h"
#include "scenes/MatchTemplates.h"
#include "scenes/MenuScene.h"
#include "scenes/PopupTemplates.h"

namespace Builders {

void RegisterAll() {
    RegisterPopupTemplates();
    RegisterAccountTemplates();
    RegisterChatTemplates();
    RegisterFriendsTemplates();
    RegisterGroupTemplates();
    RegisterMatchTemplates();
    RegisterInitScene();
    RegisterLoginScene();
    RegisterMenuScene();
}

} // namespace Builders
