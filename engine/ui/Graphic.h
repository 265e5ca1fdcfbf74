#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace Engine::Ui {

// Something drawn: an image or a text. Carries the tint colour (RGBA, 0-1).
class Graphic : public Behaviour {
public:
    Engine::Color Color() const { return _color; }
    void SetColor(Engine::Color color) { SetAndMark(_color, color, &ScreenChanges::Drawing); }
    // The alpha of the colour.
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha);

private:
    Engine::Color _color = Engine::Color::White();
};

} // namespace Engine::Ui
