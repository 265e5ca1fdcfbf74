/*
 * Stores the fill amount clamped to 0-1; NaN leaves the old value.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace Engine::Ui {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) return;
    SetAndMark(_fillAmount, amount < 0 ? 0.0f : (amount > 1 ? 1.0f : amount), &ScreenChanges::Drawing);
}

} // namespace Engine::Ui
