/*
 * Samples separate colour and alpha keys at a point in 0-1 and combines the two into one colour.
 * SetKeys sorts both lists by time, which Locate relies on when it scans for the keys around t.
 * Evaluate then takes an end key, the later key or a blend, depending on the index and the mode.
 */
#include "engine/ui/Gradient.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // Stable, so keys with equal times keep the caller's order, which gives a hard step: the first
    // ends one blend, the second starts the next.
    std::stable_sort(colorKeys.begin(), colorKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
}

namespace {
// Index of the first key at or after t (size when none), and the blend weight from the key before it.
template <class Key>
std::pair<size_t, float> Locate(const std::vector<Key>& keys, float t) {
    size_t i = 0;
    while (i < keys.size() && keys[i].time < t)
        ++i;
    if (i == 0 || i == keys.size()) return {i, 0};
    // Keys at 0.2 and 0.6 with t = 0.3 give index 1 and weight 0.25.
    const float span = keys[i].time - keys[i - 1].time;
    return {i, span > 0 ? (t - keys[i - 1].time) / span : 1};
}
} // namespace

Engine::Color Gradient::Evaluate(float t) const {
    // NaN would pass through the clamp.
    if (std::isnan(t)) t = 0;
    t = std::clamp(t, 0.0f, 1.0f);
    Engine::Color out = Engine::Color::White();
    if (!_colorKeys.empty()) {
        auto [i, w] = Locate(_colorKeys, t);
        Engine::Color c;
        if (i == 0)
            c = _colorKeys.front().color;
        else if (i == _colorKeys.size())
            c = _colorKeys.back().color;
        else if (_mode == GradientMode::Fixed)
            c = _colorKeys[i].color;
        else {
            const Engine::Color& a = _colorKeys[i - 1].color;
            const Engine::Color& b = _colorKeys[i].color;
            c = {Lerp(a.r, b.r, w), Lerp(a.g, b.g, w), Lerp(a.b, b.b, w), 1};
        }
        // The colour key's own alpha is dropped; out.a stays 1 unless alpha keys set it.
        out.r = c.r;
        out.g = c.g;
        out.b = c.b;
    }
    if (!_alphaKeys.empty()) {
        auto [i, w] = Locate(_alphaKeys, t);
        if (i == 0)
            out.a = _alphaKeys.front().alpha;
        else if (i == _alphaKeys.size())
            out.a = _alphaKeys.back().alpha;
        else if (_mode == GradientMode::Fixed)
            out.a = _alphaKeys[i].alpha;
        else
            out.a = Lerp(_alphaKeys[i - 1].alpha, _alphaKeys[i].alpha, w);
    }
    return out;
}

} // namespace Engine::Ui
