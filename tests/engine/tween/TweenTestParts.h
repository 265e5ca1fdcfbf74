#pragma once
#include "engine/core/Color.h"
#include "engine/core/SceneObject.h"

// Small stand-ins for the UI components the tweens drive.
namespace TweenTestParts {

struct ColoredPart : Engine::Component {
    Engine::Color Color() const { return color; }
    void SetColor(Engine::Color c) {
        color = c;
        ++writes;
    }
    float FillAmount() const { return fill; }
    void SetFillAmount(float f) { fill = f; }

    Engine::Color color{0.2f, 0.4f, 0.6f, 1.0f};
    float fill = 1;
    int writes = 0;
};

struct AlphaPart : Engine::Component {
    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    float alpha = 1;
};

// Colour members that are neither const nor by value.
struct LooseText : Engine::Component {
    Engine::Color& Color() { return color; }
    void SetColor(const Engine::Color& c) { color = c; }

    Engine::Color color{};
};

} // namespace TweenTestParts
