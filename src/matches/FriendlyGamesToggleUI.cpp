/*
 * Toggle only flips the wanted state; Update moves the open value towards it, and WantsFrames asks
 * for frames until the gap is negligible.
 */
#include "matches/FriendlyGamesToggleUI.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selection.h"

#include <algorithm>
#include <cmath>

namespace {
// Closer than this, the open value is where it goes (the glide only ever nears its target).
constexpr float kSettledGlide = 1e-4f;
} // namespace

void FriendlyGamesToggleUI::Start() {
    if (auto* btn = toggleBtn.Get()) btn->OnClick().AddListener(*this, [this] { Toggle(); });
}

void FriendlyGamesToggleUI::Toggle() {
    if (auto* field = chatField.Get()) {
        field->DeactivateInputField();
        if (field->IsSelected()) Engine::Ui::Selection::Set(nullptr);
    }
    _isOpen = !_isOpen;
}

bool FriendlyGamesToggleUI::WantsFrames() const {
    return std::abs((_isOpen ? 1.0f : 0.0f) - _targetValue) > kSettledGlide;
}

void FriendlyGamesToggleUI::Update() {
    const float target = _isOpen ? 1.0f : 0.0f;
    // At the default speed a frame of 0.016 s covers 0.128 of the gap. A frame of 0.2 s would give
    // 1.6, and the clamp to 1 lands on the target instead of overshooting.
    const float t = std::clamp(static_cast<float>(Engine::Time::DeltaTime()) * speedMultiplier, 0.0f, 1.0f);
    _targetValue += (target - _targetValue) * t;
    if (auto* a = animator.Get()) a->SetFloat("OpenValue", _targetValue);
}
