#pragma once
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine::Ui {

class ToggleGroup;

// An on/off switch. A click flips it. SetIsOn raises OnValueChanged on a change; SetIsOnWithoutNotify does
// not. In a group, turning a toggle on turns the others off (each raising its own event first), and the last
// toggle on cannot be turned off unless the group allows switching off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    UiEvent<bool>& OnValueChanged() { return _onValueChanged; }

    Ref<ToggleGroup> Group() const { return _group; }
    // Leaves the old group and joins the new one (null: none). Joining while on turns the others off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    bool _isOn = false;
    Ref<ToggleGroup> _group;
    UiEvent<bool> _onValueChanged;
};

} // namespace Engine::Ui
