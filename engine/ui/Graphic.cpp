/*
 * Stores the tint's alpha clamped to 0-1; NaN leaves it as it was.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

namespace Engine::Ui {

void Graphic::SetAlpha(float alpha) {
    if (std::isnan(alpha)) return;
    SetAndMark(_color.a, alpha < 0 ? 0.0f : (alpha > 1 ? 1.0f : alpha), &ScreenChanges::Drawing);
}

} // namespace Engine::Ui
