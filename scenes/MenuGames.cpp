#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/TabManager.h"
#include "matches/GameSelectionController.h"
#include "scenes/MenuScene.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace W = Widgets;
using Engine::Ref;
using Engine::SceneObject;

void BuildMenuGames(SceneObject& gamesTab) {
    // The lobby sits beside the tab bar rather than in its panel, so that switching tabs never stops a load
    // under way; its buttons and loading indicator show in the games tab.
    auto* tabs = gamesTab.GetComponentInParent<TabManager>();
    SceneObject* menuRoot = tabs ? &tabs->GameObject() : &gamesTab;
    auto& lobby = W::Panel(menuRoot, "GameSelection");
    auto& view = lobby.AddComponent<GameSelection::View::GameSelectionView>();
    auto& holder = W::Panel(&gamesTab, "gamesHolder");
    holder.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.gamesHolder = Ref<SceneObject>(holder);
    view.selectGameBtnTemplate = Engine::Templates::Get("SelectGameBtn");
    auto& loading = W::LocalText(&gamesTab, "loading", "Shared", "LOADING");
    view.loading = Ref<SceneObject>(loading.GameObject());

    auto& controller = lobby.AddComponent<GameSelection::GameSelectionController>();
    controller.gameDetailsViewTemplate = Engine::Templates::Get("GameDetailsView");
    controller.mainMenuTabManager = tabs;
    if (!tabs) return;
    // The games list loads when the games tab is selected, the menu's own first selection included.
    Ref<GameSelection::GameSelectionController> lobbyRef(controller);
    for (auto& tab : tabs->tabs)
        if (tab.Panel.Get() == &gamesTab) {
            auto load = [lobbyRef] {
                if (auto* c = lobbyRef.Get()) c->LoadGames();
            };
            tab.OnSelect.AddPersistentListener(load);
            tab.OnSelectSilenced.AddPersistentListener(load);
        }
}

} // namespace Builders
