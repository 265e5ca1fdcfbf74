#pragma once
#include "engine/core/Behaviour.h"

#include <vector>

namespace Engine::Ui {

class Toggle;

// Keeps at most one of its toggles on.
class ToggleGroup : public Behaviour {
public:
    bool IsAllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }
    // The toggles that are on, in joining order.
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const;
    // Turns every toggle off, raising their events, whether or not switching off is allowed.
    void SetAllTogglesOff(bool sendCallback = true);
    // Members, in joining order (Toggle::SetGroup joins and leaves).
    std::vector<Toggle*> Toggles() const;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // `on` was turned on: every other member goes off.
    void NotifyToggleOn(Toggle& on, bool notify);
    std::vector<Ref<Toggle>> _toggles;
    bool _allowSwitchOff = false;
};

} // namespace Engine::Ui
