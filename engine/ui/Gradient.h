#pragma once
#include "engine/core/Color.h"

#include <vector>

namespace Engine::Ui {

struct GradientColorKey {
    Engine::Color color; // rgb used; alpha comes from the alpha keys
    float time = 0;      // 0-1
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend, Fixed };

// Colour keys and alpha keys along 0-1. Blend interpolates linearly between neighbouring keys; Fixed takes
// the first key at or after t. Before the first key and after the last the end keys hold. With no keys the
// colour is white and the alpha 1.
class Gradient {
public:
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    GradientMode Mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }
    Engine::Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    GradientMode _mode = GradientMode::Blend;
};

} // namespace Engine::Ui
