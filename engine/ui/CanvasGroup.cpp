#include "engine/ui/CanvasGroup.h"

#include <cmath>

namespace Engine::Ui {

void CanvasGroup::SetAlpha(float alpha) {
    if (std::isnan(alpha)) return;
    _alpha = alpha < 0 ? 0.0f : (alpha > 1 ? 1.0f : alpha);
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->IsEnabled() && !g->_interactable) return false;
    return true;
}

bool CanvasGroup::HidesObject(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->IsEnabled() && g->_alpha <= 0) return true;
    return false;
}

} // namespace Engine::Ui
