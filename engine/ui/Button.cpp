/*
 * Passes a click to the listeners if the button is clickable.
 */
#include "engine/ui/Button.h"

namespace Engine::Ui {

void Button::OnPointerClick() {
    if (!IsClickable()) return;
    auto keep = shared_from_this();
    _onClick.Invoke();
}

} // namespace Engine::Ui
