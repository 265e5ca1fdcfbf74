/*
 * Turns a normalised position into an offset of the content. A new position is clamped, stored,
 * applied to the content and then announced to listeners; the single-axis setters take the same
 * path with the other axis unchanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

namespace {
float Clamp01(float v) {
    return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}
} // namespace

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition({_position.x, value});
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition({value, _position.y});
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    // Clamp01 would let NaN through, as both its comparisons are false for it.
    if (std::isnan(position.x) || std::isnan(position.y)) return;
    const Vector2 next{Clamp01(position.x), Clamp01(position.y)};
    if (next == _position) return;
    // Keeps this object alive until Invoke returns, even if a listener drops the last other
    // reference.
    auto keep = shared_from_this();
    _position = next;
    Apply();
    _onValueChanged.Invoke(_position);
}

void ScrollRect::Apply() {
    RectTransform* content = _content.Get();
    if (!content) return;
    const RectTransform* view = _viewport.Get();
    if (!view) view = dynamic_cast<const RectTransform*>(&GetTransform());
    if (!view) return;
    const Vector2 viewSize = view->Size();
    const Vector2 contentSize = content->Size();
    // Starting from the present position leaves an axis that does not scroll untouched. Content
    // 500 high in a view of 200, at position 0.25, gets y = 0.75 * 300 = 225.
    Vector2 p = content->AnchoredPosition();
    // The content hangs from the view's top-left corner: moving it up shows what lies further down.
    if (_vertical) p.y = (1 - _position.y) * std::max(0.0f, contentSize.y - viewSize.y);
    if (_horizontal) p.x = -_position.x * std::max(0.0f, contentSize.x - viewSize.x);
    content->SetAnchoredPosition(p);
}

} // namespace Engine::Ui
