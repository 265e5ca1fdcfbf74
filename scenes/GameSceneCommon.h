#pragma once
#include "engine/core/SceneObject.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "games/shared/Dice.h"
#include "games/shared/OnlineGameManager.h"

#include <string>

class InGamePlayerInfoView;

namespace Builders {

// What every online game scene holds: the manager with its view, the waiting panel, the time-out warning,
// the my-turn notice, the player panels, both results panels and a leave button. Returns the manager's
// object; the scene's root is named after the scene.
Engine::SceneObject& BuildOnlineGameScene(const char* sceneName, Games::Shared::OnlineGameManager& manager,
                                          Engine::SceneObject& managerObject, int seats);

// The in-match player panel (avatar, name, score, level, turn glow, timer, friend request) as a child.
InGamePlayerInfoView& BuildInGamePlayerPanel(Engine::SceneObject& parent, const std::string& name);

// A game view's turn timer bar under parent: the hidden object `name` with a full slider and its fill
// "timerFill", and the fill's colours along the slider's value. Returns the bar's object.
Engine::SceneObject& BuildTimerBar(Engine::SceneObject& parent, Engine::Ref<Engine::Ui::Slider>& timer,
                                   Engine::Ref<Engine::Ui::Image>& timerFill,
                                   Engine::Ui::Gradient& timerColor, const char* name = "timerBar");

// The die of the dice games under parent: the button "dice" with its animator, faces "dice_1" to "dice_6"
// and its not-your-turn text, placed at `at`, `size` large.
Games::Shared::Dice& BuildDie(Engine::SceneObject& parent, Engine::Vector2 at, Engine::Vector2 size);

template <class TManager>
void BuildGameScene(const char* sceneName, float timePerTurn, int seats) {
    auto& root = Engine::SceneObject::CreateUi(sceneName);
    auto& managerObject = Engine::SceneObject::CreateUi("GameManager", &root);
    auto& manager = managerObject.AddComponent<TManager>();
    manager.timePerTurn = timePerTurn;
    BuildOnlineGameScene(sceneName, manager, managerObject, seats);
}

} // namespace Builders
