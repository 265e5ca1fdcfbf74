/*
 * Works out both answers afresh at each call, from the widget's own state, the CanvasGroups and
 * the current Selection.
 */
#include "engine/ui/Selectable.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selection.h"

namespace Engine::Ui {

bool Selectable::IsClickable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GameObject());
}

bool Selectable::IsSelected() const {
    return !IsDead() && Selection::Current().Get() == &GameObject();
}

} // namespace Engine::Ui
