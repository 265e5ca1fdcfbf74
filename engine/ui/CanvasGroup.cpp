/*
 * Clamps and stores a group's alpha, and answers by walking the scene tree whether an object may
 * be interacted with or is hidden. Disabled groups are ignored, and one enabled blocking group is
 * enough, so an inner group cannot override an outer one.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

namespace Engine::Ui {

void CanvasGroup::SetAlpha(float alpha) {
    if (std::isnan(alpha)) return;
    // Read before the store, to detect a crossing of zero: 0.5 to 0.2 marks only drawing, 0.2 to 0
    // marks structure too.
    const bool wasHiding = _alpha <= 0;
    if (!SetAndMark(_alpha, alpha < 0 ? 0.0f : (alpha > 1 ? 1.0f : alpha), &ScreenChanges::Drawing)) return;
    // at alpha 0 the subtree is not shown at all
    if ((_alpha <= 0) != wasHiding) MarkStructure();
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->IsEnabled() && !g->_interactable) return false;
    return true;
}

bool CanvasGroup::HidesItself(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && !g->IsDead())
            if (g->IsEnabled() && g->_alpha <= 0) return true;
    return false;
}

bool CanvasGroup::HidesObject(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->IsEnabled() && g->_alpha <= 0) return true;
    return false;
}

} // namespace Engine::Ui
