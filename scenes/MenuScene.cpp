#include "scenes/MenuScene.h"
#include "engine/core/Scenes.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace {
void BuildMenu() {
    auto& root = Widgets::Panel(nullptr, "Menu");
    Widgets::LocalText(&root, "title", "GamesList", "MENU_TITLE");
    auto& tabs = Widgets::Panel(&root, "tabs");
    auto& games = Widgets::Panel(&tabs, "gamesTab");
    auto& profile = Widgets::Panel(&tabs, "profileTab");
    auto& social = Widgets::Panel(&tabs, "socialTab");
    Widgets::Panel(&tabs, "shopTab");
    BuildMenuGames(games);
    BuildMenuAccount(root, profile);
    BuildMenuOptions(root);
    BuildMenuSocial(social);
}
} // namespace

void RegisterMenuScene() {
    Engine::Scenes::Register("Menu", BuildMenu);
}

} // namespace Builders
