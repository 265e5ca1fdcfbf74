#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine::Ui {

// A value between MinValue and MaxValue. The value is clamped at every set, of the value and of either
// bound, so the order of the sets matters: setting the value before raising the maximum clamps it to the old
// maximum. Any set that changes the value raises OnValueChanged.
class Slider : public Selectable {
public:
    float MinValue() const { return _min; }
    void SetMinValue(float min);
    float MaxValue() const { return _max; }
    void SetMaxValue(float max);
    float Value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0 at MinValue, 1 at MaxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    // Values are rounded to whole numbers.
    bool IsWholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    UiEvent<float>& OnValueChanged() { return _onValueChanged; }

private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    float _min = 0;
    float _max = 1;
    float _value = 0;
    bool _wholeNumbers = false;
    UiEvent<float> _onValueChanged;
};

} // namespace Engine::Ui
