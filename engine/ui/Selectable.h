#pragma once
#include "engine/core/Behaviour.h"

namespace Engine::Ui {

// A widget that can be selected and clicked. It is clickable only when it is interactable, enabled and
// active in the hierarchy, and every CanvasGroup on its object and above is interactable.
class Selectable : public Behaviour {
public:
    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool interactable) { SetAndMark(_interactable, interactable, [this] { MarkContent(); }); }
    bool IsClickable() const;
    // This object is the current selection.
    bool IsSelected() const;

    // Called by Selection when the selection moves to or away from this object.
    virtual void OnSelected() {}
    virtual void OnDeselected() {}

private:
    bool _interactable = true;
};

} // namespace Engine::Ui
