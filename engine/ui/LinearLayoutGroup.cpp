/*
 * Places the children in one pass: a cursor moves along the main axis by each child's size plus
 * the spacing, while the largest cross size is remembered. The two together, with padding added,
 * give the content size.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>

namespace Engine::Ui {

Vector2 LinearLayoutGroup::Arrange(const std::vector<RectTransform*>& children, Vector2 size) {
    const Padding pad = GetPadding();
    const float innerWidth = size.x - pad.left - pad.right;
    const float innerHeight = size.y - pad.top - pad.bottom;
    const auto n = static_cast<float>(children.size());
    const float gaps = children.empty() ? 0 : _spacing * (n - 1);
    const float mainInner = _vertical ? innerHeight : innerWidth;
    // With 3 children, spacing 10 and an inner length of 320, the gaps take 20 and each share is
    // 100. Gaps longer than the inner length give 0, not a negative size.
    const float share = children.empty() ? 0 : std::max(0.0f, (mainInner - gaps) / n);
    float cursor = 0;
    float cross = 0;
    for (RectTransform* c : children) {
        const Vector2 own = c->Size();
        float width = own.x, height = own.y;
        if (_vertical) {
            if (_controlWidth) width = innerWidth;
            if (_controlHeight) height = share;
            Place(*c, pad.left, pad.top + cursor, width, height);
            cursor += height + _spacing;
            cross = std::max(cross, width);
        } else {
            if (_controlHeight) height = innerHeight;
            if (_controlWidth) width = share;
            Place(*c, pad.left + cursor, pad.top, width, height);
            cursor += width + _spacing;
            cross = std::max(cross, height);
        }
    }
    // The loop adds spacing after the last child too, so one is taken off: sizes 50 and 30 with
    // spacing 10 leave the cursor at 100 and give 90.
    const float along = children.empty() ? 0 : cursor - _spacing;
    if (_vertical) return {pad.left + cross + pad.right, pad.top + along + pad.bottom};
    return {pad.left + along + pad.right, pad.top + cross + pad.bottom};
}

} // namespace Engine::Ui
