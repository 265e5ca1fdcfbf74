/*
 * Plays one configured tween on the object it sits on, forwards with Play or backwards with
 * Rewind. Both first make sure that Init has captured the start values, then call Run twice: once
 * with zero duration to go to the opposite end, and once with the real duration. Run picks the
 * method for the motion type, that method picks the tween for the effect and space, and Finish
 * adds the ease and completion handler. The last tween is kept as the handle that IsRunning reads.
 */
#include "foundation/MotionCustom.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Tw = Engine::Tweening;
using Engine::Vector3;

void MotionCustom::Start() {
    if (PlayOnStart) Play();
    // The button must sit on the same object; without one, only PlayOnStart and outside calls can
    // start the effect.
    if (PlayOnClick)
        if (auto* button = GetComponent<Engine::Ui::Button>())
            button->OnClick().AddListener(*this, [this] { Play(); });
}

// Captures the start values once. Later calls return at once, so a replay begins from the original
// state and not from wherever an earlier tween left the object.
void MotionCustom::Init() {
    if (isInit) return;
    canvasGroup = GetComponent<Engine::Ui::CanvasGroup>();
    rectTransform = GetComponent<Engine::RectTransform>();
    image = GetComponent<Engine::Ui::Image>();
    Engine::Transform& t = GetTransform();
    if (_SpaceType == SpaceType::Global) {
        initPosition = t.Position();
        initRotation = t.EulerAngles();
    } else {
        initPosition = t.LocalPosition();
        initRotation = t.LocalEulerAngles();
    }
    // For a UI rect the anchored position replaces the one read above, whatever the space, because
    // Position then tweens the anchored position. Its z is unused there and set to 0.
    if (auto* rt = rectTransform.Get())
        initPosition = Vector3{rt->AnchoredPosition().x, rt->AnchoredPosition().y, 0};
    initScale = t.LocalScale();
    // Only the value of the current motion type is overridden; the others keep what was read from
    // the object.
    if (CustomInitial) {
        switch (_MotionType) {
        case MotionType::Scale:
            initScale = InitialValue;
            break;
        case MotionType::Rotation:
            initRotation = InitialValue;
            break;
        case MotionType::Position:
            initPosition = InitialValue;
            break;
        default:
            break;
        }
    }
    // Without a canvas group initValue keeps its default, which does no harm because Fade then
    // starts no tween.
    if (_MotionType == MotionType::Fade)
        if (auto* group = canvasGroup.Get()) initValue = CustomInitial ? InitialValueFade : group->Alpha();
    if (_MotionType == MotionType::ImageFill)
        if (auto* img = image.Get()) initValue = CustomInitial ? InitialValueFade : img->FillAmount();
    isInit = true;
}

void MotionCustom::Play() {
    Init();
    // Only the group's and the image's tweens are cut short; the object's own motions keep running.
    if (auto* group = canvasGroup.Get(); group && _MotionType != MotionType::Fade) Tw::KillTarget(*group);
    if (auto* img = image.Get(); img && _MotionType != MotionType::ImageFill) Tw::KillTarget(*img);
    // The reset uses no effect, since a punch or shake ignores its target value, and no completion
    // handler, so it cannot mark the effect as complete. For a scale from (1,1,1) to (2,2,2) with
    // Duration 0.5, this run targets 1 in zero time and the next one targets 2 over half a second.
    Run(false, 0, EffectType::None, false);
    _finalTween = Run(true, Duration, _EffectType, true);
    isCompleted = false;
    isPlaying = true;
}

void MotionCustom::Rewind() {
    Init();
    // Unlike Play, Rewind also kills the tweens on the transform, so an earlier motion does not
    // compete with the way back.
    Tw::KillTarget(GetTransform());
    if (auto* group = canvasGroup.Get()) Tw::KillTarget(*group);
    if (auto* img = image.Get()) Tw::KillTarget(*img);
    // The mirror of Play: to the end value in zero time, then back to the start value. With a
    // punch or shake the second run ignores its target, so the motion is the same kind as in Play.
    Run(true, 0, EffectType::None, false);
    _finalTween = Run(false, Duration, _EffectType, true);
    isCompleted = false;
}

// Only updates the flags; calling it directly does not stop a running tween.
void MotionCustom::OnComplete() {
    isCompleted = true;
    isPlaying = false;
}

// Chooses the target from toEnd and the motion type. Fade and ImageFill take no effect type, so a
// punch or shake setting has no influence on them.
Tw::Tween MotionCustom::Run(bool toEnd, float duration, EffectType effectType, bool onComplete) {
    switch (_MotionType) {
    case MotionType::Position:
        return Position(toEnd ? EndValue : initPosition, duration, effectType, onComplete);
    case MotionType::Rotation:
        return Rotation(toEnd ? EndValue : initRotation, duration, effectType, onComplete);
    case MotionType::Scale:
        return Scale(toEnd ? EndValue : initScale, duration, effectType, onComplete);
    case MotionType::Fade:
        return Fade(toEnd ? EndValueFade : initValue, duration, onComplete);
    case MotionType::ImageFill:
        return ImageFill(toEnd ? EndValueFade : initValue, duration, onComplete);
    }
    return {}; // a kind outside the list starts nothing
}

Tw::Tween MotionCustom::Finish(Tw::Tween tween, bool eased, bool onComplete) {
    // Fade and ImageFill pass false, so the Ease and Overshoot fields do not apply to them.
    if (eased) tween.SetEase(Ease, Overshoot);
    if (onComplete) {
        // The tween may still complete after the component is destroyed, so the handler checks the
        // reference first.
        Engine::Ref<MotionCustom> self(*this);
        tween.OnComplete([self] {
            if (MotionCustom* m = self.Get()) m->OnComplete();
        });
    }
    return tween;
}

// Shake and punch work around the current position and leave endValue unused; only the plain tween
// moves to it.
Tw::Tween MotionCustom::Position(Vector3 endValue, float duration, EffectType effectType, bool onComplete) {
    Engine::Transform& t = GetTransform();
    switch (effectType) {
    case EffectType::Shake:
        return Finish(Tw::ShakePosition(t, duration, ShakeStrength, ShakeVibrato, ShakeRandomness, true),
                      true, onComplete);
    case EffectType::Punch:
        return Finish(Tw::PunchPosition(t, Punch, duration, PunchVibrato, PunchElasticity), true, onComplete);
    case EffectType::None:
        // A rect takes precedence over the space setting, matching the anchored start value that
        // Init stored.
        if (auto* rt = rectTransform.Get())
            return Finish(Tw::AnchorPos(*rt, Engine::Vector2{endValue.x, endValue.y}, duration), true,
                          onComplete);
        if (_SpaceType == SpaceType::Global) return Finish(Tw::Move(t, endValue, duration), true, onComplete);
        return Finish(Tw::LocalMove(t, endValue, duration), true, onComplete);
    }
    return {};
}

Tw::Tween MotionCustom::Rotation(Vector3 endValue, float duration, EffectType effectType, bool onComplete) {
    Engine::Transform& t = GetTransform();
    switch (effectType) {
    case EffectType::Shake:
        return Finish(Tw::ShakeRotation(t, duration, ShakeStrength, ShakeVibrato, ShakeRandomness, true),
                      true, onComplete);
    case EffectType::Punch:
        return Finish(Tw::PunchRotation(t, Punch, duration, PunchVibrato, PunchElasticity), true, onComplete);
    case EffectType::None:
        // The space must be the one Init read the start angles in, or the way back would end at a
        // different rotation.
        if (_SpaceType == SpaceType::Global)
            return Finish(Tw::Rotate(t, endValue, duration), true, onComplete);
        return Finish(Tw::LocalRotate(t, endValue, duration), true, onComplete);
    }
    return {};
}

// There is no space choice here: Init reads the local scale for both settings.
Tw::Tween MotionCustom::Scale(Vector3 endValue, float duration, EffectType effectType, bool onComplete) {
    Engine::Transform& t = GetTransform();
    switch (effectType) {
    case EffectType::Shake:
        return Finish(Tw::ShakeScale(t, duration, ShakeStrength, ShakeVibrato, ShakeRandomness, true), true,
                      onComplete);
    case EffectType::Punch:
        return Finish(Tw::PunchScale(t, Punch, duration, PunchVibrato, PunchElasticity), true, onComplete);
    case EffectType::None:
        return Finish(Tw::Scale(t, endValue, duration), true, onComplete);
    }
    return {};
}

Tw::Tween MotionCustom::Fade(float endValue, float duration, bool onComplete) {
    auto* group = canvasGroup.Get();
    // Without a group the returned tween is empty and no completion handler is attached, so
    // OnComplete is not called.
    if (!group) return {};
    return Finish(Tw::Fade(*group, endValue, duration), false, onComplete);
}

// Works like Fade, on the fill amount of the image.
Tw::Tween MotionCustom::ImageFill(float endValue, float duration, bool onComplete) {
    auto* img = image.Get();
    if (!img) return {};
    return Finish(Tw::Fill(*img, endValue, duration), false, onComplete);
}
