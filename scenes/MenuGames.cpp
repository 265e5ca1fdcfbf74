#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "matches/GameSelectionController.h"
#include "scenes/MenuScene.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace W = Widgets;
using Engine::Ref;
using Engine::SceneObject;

namespace {
// Loads the games list each time the games tab shows.
class GamesTabShown : public Engine::Behaviour {
public:
    Ref<GameSelection::GameSelectionController> controller;
    void OnEnable() override {
        if (auto* c = controller.Get()) c->LoadGames();
    }
};
} // namespace

void BuildMenuGames(SceneObject& gamesTab) {
    auto& lobby = W::Panel(&gamesTab, "GameSelection");
    auto& view = lobby.AddComponent<GameSelection::View::GameSelectionView>();
    auto& holder = W::Panel(&lobby, "gamesHolder");
    holder.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.gamesHolder = Ref<SceneObject>(holder);
    view.selectGameBtnTemplate = Engine::Templates::Get("SelectGameBtn");
    auto& loading = W::LocalText(&lobby, "loading", "Shared", "LOADING");
    view.loading = Ref<SceneObject>(loading.GameObject());

    auto& controller = lobby.AddComponent<GameSelection::GameSelectionController>();
    controller.gameDetailsViewTemplate = Engine::Templates::Get("GameDetailsView");
    // The games tab is tab 2 of the menu's tab bar; selecting it shows its panel and hides the others.
    Ref<SceneObject> tab(gamesTab);
    controller.mainMenuTabManager = [tab](int index, bool /*invokeEvents*/, bool /*silenced*/) {
        SceneObject* games = tab.Get();
        if (index != 2 || !games || !games->Parent()) return;
        for (const auto& sibling : games->Parent()->Children())
            if (!sibling->IsDead()) sibling->SetActive(sibling.get() == games);
    };
    lobby.AddComponent<GamesTabShown>().controller = controller;
}

} // namespace Builders
