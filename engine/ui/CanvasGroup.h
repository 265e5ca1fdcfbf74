#pragma once
#include "engine/core/Behaviour.h"

namespace Engine::Ui {

// Fades and locks a whole subtree. A group that is not interactable makes every selectable below it
// unclickable; a group at alpha 0 hides its subtree (the object stays active).
class CanvasGroup : public Behaviour {
public:
    // 0-1; values outside are clamped.
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool interactable) { SetAndMark(_interactable, interactable, &ScreenChanges::Content); }

    // Every enabled group on the object and its parents is interactable.
    static bool AllowsInteraction(const SceneObject& object);
    // Some enabled group on the object or its parents is at alpha 0.
    static bool HidesObject(const SceneObject& object);
    // Some enabled group on the object itself is at alpha 0 (for walks that go down the tree).
    static bool HidesItself(const SceneObject& object);

private:
    float _alpha = 1;
    bool _interactable = true;
};

} // namespace Engine::Ui
