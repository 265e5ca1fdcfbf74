/*
 * Value changes go through Set, which clamps, ignores an equal result, marks the content and then
 * notifies if asked. The setters of bounds and rounding store their setting first and set the
 * present value again, so it moves into the new range.
 */
#include "engine/ui/Slider.h"
#include "engine/core/Math.h"

#include <cmath>

namespace Engine::Ui {

float Slider::Clamp(float value) const {
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    if (_wholeNumbers) value = std::round(value);
    // Below the minimum gives the minimum, even when the bounds are crossed.
    if (value < _min) return _min;
    if (value > _max) return _max;
    return value;
}

void Slider::Set(float value, bool notify) {
    if (std::isnan(value)) return;
    const float next = Clamp(value);
    if (next == _value) return;
    // A listener may drop the last other reference to this slider, so it is held until Invoke
    // returns.
    auto keep = shared_from_this();
    _value = next;
    MarkContent();
    if (notify) _onValueChanged.Invoke(_value);
}

void Slider::SetMinValue(float min) {
    if (std::isnan(min) || min == _min) return;
    _min = min;
    Set(_value, true);
}

void Slider::SetMaxValue(float max) {
    if (std::isnan(max) || max == _max) return;
    _max = max;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    if (whole == _wholeNumbers) return;
    _wholeNumbers = whole;
    if (whole) {
        _min = std::round(_min);
        _max = std::round(_max);
    }
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    // Equal bounds would divide by zero. Otherwise 15 between 10 and 30 gives 0.25.
    if (_max == _min) return 0;
    return (_value - _min) / (_max - _min);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    SetValue(Lerp(_min, _max, t));
}

} // namespace Engine::Ui
