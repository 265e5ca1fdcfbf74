#include "engine/ui/Graphic.h"

#include <cmath>

namespace Engine::Ui {

void Graphic::SetAlpha(float alpha) {
    if (std::isnan(alpha)) return;
    _color.a = alpha < 0 ? 0.0f : (alpha > 1 ? 1.0f : alpha);
}

} // namespace Engine::Ui
