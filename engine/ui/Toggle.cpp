/*
 * Changes a toggle's state and keeps it in step with its group. Clicks and both setters end in
 * Set, which settles the group's rule first, then marks the content and raises the event.
 */
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine::Ui {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) {
        if (old == group) return;
        old->Unregister(*this);
    }
    _group = Ref<ToggleGroup>(group);
    if (group) {
        group->Register(*this);
        if (_isOn && group->IsActiveAndEnabled() && IsActiveAndEnabled()) group->NotifyToggleOn(*this, true);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (IsDead()) return;
    auto keep = shared_from_this();
    const bool was = _isOn;
    _isOn = on;
    ToggleGroup* group = _group.Get();
    if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // _isOn is already false when switching off, so AnyTogglesOn sees just the others. If none
        // is on, the toggle goes back to true, equal to was, and no event follows.
        if (_isOn || (!group->AnyTogglesOn() && !group->IsAllowSwitchOff())) {
            _isOn = true;
            group->NotifyToggleOn(*this, notify);
        }
    }
    if (_isOn != was) MarkContent();
    if (_isOn != was && notify) _onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick() {
    if (!IsClickable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = _group.Get()) g->Unregister(*this);
}

} // namespace Engine::Ui
