/*
 * Derives a UI rectangle's size and position from its anchors and its parent. Nothing is cached:
 * Size walks up the parents until one has no RectTransform, where SCREEN_SIZE takes over.
 */
#include "engine/core/RectTransform.h"

namespace Engine {

RectTransform* RectTransform::ParentRect() const {
    SceneObject* p = GameObject().Parent();
    return p ? dynamic_cast<RectTransform*>(&p->GetTransform()) : nullptr;
}

// Anchors 0 to 1 in a 1080-wide parent with a size delta of -100 give a width of 980; with equal
// anchors the size delta is the size.
Vector2 RectTransform::Size() const {
    RectTransform* parent = ParentRect();
    Vector2 parentSize = parent ? parent->Size() : SCREEN_SIZE;
    return {parentSize.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
            parentSize.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
}

Vector2 RectTransform::LocalXY() const {
    RectTransform* parent = ParentRect();
    Vector2 parentSize = parent ? parent->Size() : SCREEN_SIZE;
    Vector2 parentPivot = parent ? parent->Pivot() : Vector2{0.5f, 0.5f};
    // Anchors at 0 with both pivots at 0.5 give (0 - 0.5) x 1080 = -540 in x, before the anchored
    // position is added.
    Vector2 anchorPoint{Lerp(_anchorMin.x, _anchorMax.x, _pivot.x),
                        Lerp(_anchorMin.y, _anchorMax.y, _pivot.y)};
    return Vector2{(anchorPoint.x - parentPivot.x) * parentSize.x,
                   (anchorPoint.y - parentPivot.y) * parentSize.y} +
           _anchoredPosition;
}

void RectTransform::SetAnchorsKeepPosition(Vector2 min, Vector2 max) {
    // Both are measured before the anchors change, as they depend on them.
    Vector2 before = LocalXY();
    Vector2 size = Size();
    SetAnchorMin(min);
    SetAnchorMax(max);
    RectTransform* parent = ParentRect();
    Vector2 parentSize = parent ? parent->Size() : SCREEN_SIZE;
    SetSizeDelta({size.x - parentSize.x * (max.x - min.x), size.y - parentSize.y * (max.y - min.y)});
    SetAnchoredPosition(_anchoredPosition + (before - LocalXY()));
}

} // namespace Engine
