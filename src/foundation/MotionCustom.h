#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Engine {
class RectTransform;
namespace Ui {
class CanvasGroup;
class Image;
} // namespace Ui
} // namespace Engine

// The property an effect animates.
enum class MotionType { Position = 0, Rotation = 1, Scale = 2, Fade = 3, ImageFill = 4 };
// The shape of the motion: a tween to the target value, or a punch or a shake in place.
enum class EffectType { None = 0, Punch = 1, Shake = 2 };
// The space of positions and rotations.
enum class SpaceType { Local = 0, Global = 1 };

// One tween effect on a UI object, set up in the editor: it plays when the component starts, when the
// button on its object is clicked, or when an editor event calls Play or Rewind.
class MotionCustom : public Engine::Behaviour {
public:
    MotionType _MotionType = MotionType::Position;
    EffectType _EffectType = EffectType::None;
    SpaceType _SpaceType = SpaceType::Local;
    Engine::Vector3 EndValue{};
    float EndValueFade = 0;
    float Duration = 1;
    Engine::Tweening::Ease Ease = Engine::Tweening::Ease::Linear;
    float Overshoot = 1.7f;
    bool CustomInitial = false;
    Engine::Vector3 InitialValue{};
    float InitialValueFade = 0;
    bool PlayOnClick = true;
    bool PlayOnStart = false;
    Engine::Vector3 Punch{};
    int PunchVibrato = 10;
    float PunchElasticity = 1;
    float ShakeStrength = 1;
    int ShakeVibrato = 10;
    float ShakeRandomness = 10;

    // From the start value to the end value.
    void Play();
    // From the end value back to the start value.
    void Rewind();
    bool IsComplete() const { return isCompleted; }
    bool IsPlaying() const { return isPlaying; }
    // The completion handler of the final tweens.
    void OnComplete();
    // Whether the final tween of the last Play or Rewind is still under way. An effect that never played,
    // started no tween, or whose tween was killed before it completed is not running, whatever its flags
    // say; the in-scene panels wait on this.
    bool IsRunning() const { return _finalTween.IsActive(); }

    void Start() override;

private:
    void Init();
    Engine::Tweening::Tween Position(Engine::Vector3 endValue, float duration, EffectType effectType,
                                     bool onComplete);
    Engine::Tweening::Tween Rotation(Engine::Vector3 endValue, float duration, EffectType effectType,
                                     bool onComplete);
    Engine::Tweening::Tween Scale(Engine::Vector3 endValue, float duration, EffectType effectType,
                                  bool onComplete);
    Engine::Tweening::Tween Fade(float endValue, float duration, bool onComplete);
    Engine::Tweening::Tween ImageFill(float endValue, float duration, bool onComplete);
    // Runs the kind's operation towards the start value (toEnd false) or the end value.
    Engine::Tweening::Tween Run(bool toEnd, float duration, EffectType effectType, bool onComplete);
    // Ease, overshoot and completion handler of a move, rotation or scale tween.
    Engine::Tweening::Tween Finish(Engine::Tweening::Tween tween, bool eased, bool onComplete);

    Engine::Vector3 initPosition{}, initRotation{}, initScale{1, 1, 1};
    float initValue = 0;
    bool isCompleted = false;
    bool isPlaying = false;
    Engine::Ref<Engine::Ui::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Ref<Engine::Ui::Image> image;
    bool isInit = false;
    Engine::Tweening::Tween _finalTween;
};
