/*
 * Holds the members of a group and turns them off when the group's rule asks for it. Toggles join
 * and leave by themselves. One that goes on calls NotifyToggleOn, which switches off the others,
 * and each of those calls runs through Toggle::Set again.
 */
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Toggle.h"

namespace Engine::Ui {

void ToggleGroup::Register(Toggle& toggle) {
    for (auto& t : _toggles)
        if (t.Get() == &toggle) return;
    _toggles.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Entries whose toggle is gone are dropped in the same pass.
    std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& t : _toggles)
        if (Toggle* p = t.Get()) out.push_back(p);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    auto members = _toggles; // a listener may join or leave
    for (auto& ref : members) {
        auto keep = ref.Lock();
        Toggle* t = ref.Get();
        if (!t || t == &on) continue;
        // `on` already reads as on, so the check in Toggle::Set lets this one go off.
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allow = _allowSwitchOff;
    // Without this, Toggle::Set would turn the last toggle on straight back on.
    _allowSwitchOff = true;
    auto members = _toggles;
    for (auto& ref : members) {
        auto keep = ref.Lock();
        if (Toggle* t = ref.Get()) {
            if (sendCallback)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    }
    _allowSwitchOff = allow;
}

} // namespace Engine::Ui
