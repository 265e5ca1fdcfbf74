#include "social/AddFriendButtonUI.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"

namespace {
constexpr const char* OPEN_VALUE = "OpenValue";
}

void AddFriendButtonUI::Start() {
    for (const auto& ref : toggleButtons)
        if (auto* btn = ref.Get()) btn->OnClick().AddListener(*this, [this] { ToggleValue(); });
}

void AddFriendButtonUI::ToggleValue() {
    _targetValue = _targetValue == 1.0f ? 0.0f : 1.0f;
    _tween.Kill();
    auto* a = animator.Get();
    if (!a) return;
    Engine::Ref<Engine::Ui::Animator> target(*a);
    _tween = Engine::Tweening::Float(*this, a->GetFloat(OPEN_VALUE), _targetValue, duration, [target](float v) {
                 if (auto* anim = target.Get()) anim->SetFloat(OPEN_VALUE, v);
             }).SetEase(Engine::Tweening::Ease::Linear);
}
