/*
 * Builds the menu scene: a root with the tab manager, four panels under "tabs" and their buttons
 * under "tabBar". The panels are then passed to the builders that fill them. Registration adds the
 * options and shop templates first, then the scene under the name "Menu".
 */
#include "scenes/MenuScene.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "foundation/TabManager.h"
#include "scenes/OptionsTemplates.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace {
void BuildMenu() {
    auto& root = Widgets::Panel(nullptr, "Menu");
    Widgets::LocalText(&root, "title", "GamesList", "MENU_TITLE");
    auto& tabsObject = Widgets::Panel(&root, "tabs");
    auto& bar = Widgets::Panel(&root, "tabBar");
    auto& tabManager = root.AddComponent<TabManager>();
    // Tab order as the lobby expects it: the games tab is the third.
    const char* names[] = {"shopTab", "socialTab", "gamesTab", "profileTab"};
    const char* labels[] = {"TAB_SHOP", "TAB_SOCIAL", "TAB_GAMES", "TAB_PROFILE"};
    Engine::SceneObject* panels[4] = {};
    // One index ties a tab's parts together: i = 2 gives the panel "gamesTab", the button
    // "gamesTabBtn", the label TAB_GAMES and the entry tabs[2]. The two name arrays must keep the
    // same order.
    for (int i = 0; i < 4; ++i) {
        panels[i] = &Widgets::Panel(&tabsObject, names[i]);
        auto& button = Widgets::LocalButton(&bar, std::string(names[i]) + "Btn", "GamesList", labels[i]);
        auto& tab = tabManager.tabs.emplace_back();
        tab.Title = names[i];
        tab.Panel = *panels[i];
        tab.Button = button;
    }
    tabManager.defaultTabIndex = 2;
    // our choice of looks: the selected tab bright, the others dimmed
    tabManager.selectedTabButton =
        TabButtonStyle{"button", Engine::Color::White(), Engine::Color::White(), Engine::Color::White()};
    tabManager.deSelectedTabButton =
        TabButtonStyle{"button", Engine::Color{0.6f, 0.6f, 0.6f, 1}, Engine::Color{0.6f, 0.6f, 0.6f, 1},
                       Engine::Color{0.8f, 0.8f, 0.8f, 1}};
    // Must follow the loop: this builder searches the tab manager's entries for its own panel to
    // attach the loading of games.
    BuildMenuGames(*panels[2]);
    BuildMenuAccount(root, *panels[3]);
    BuildMenuOptions(root);
    BuildMenuSocial(*panels[1]);
    BuildMenuShop(*panels[0]);
}
} // namespace

void RegisterMenuScene() {
    RegisterOptionsTemplates(); // the popups the menu's options controllers open
    RegisterShopTemplates();
    Engine::Scenes::Register("Menu", BuildMenu);
}

} // namespace Builders
