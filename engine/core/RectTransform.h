#pragma once
#include "engine/core/SceneObject.h"

namespace Engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// The transform of a UI object: anchors, pivot, anchored position and size delta.
// Local xy = (lerp(anchorMin, anchorMax, pivot) - parent pivot) x parent size + anchored position.
class RectTransform : public Transform {
public:
    static constexpr Vector2 SCREEN_SIZE{1080, 1920};

    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 p) { SetAndMark(_anchoredPosition, p, &ScreenChanges::Drawing); }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 s) { SetAndMark(_sizeDelta, s, &MarkResized); }
    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 a) { SetAndMark(_anchorMin, a, &MarkResized); }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 a) { SetAndMark(_anchorMax, a, &MarkResized); }
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 p) { SetAndMark(_pivot, p, &ScreenChanges::Drawing); }

    // Size of the rectangle, from the parent's size, the anchors and the size delta.
    Vector2 Size() const;
    // The rectangle in local coordinates, relative to the pivot.
    Rect GetRect() const { return Rect{-_pivot.x * Size().x, -_pivot.y * Size().y, Size().x, Size().y}; }
    Vector2 LocalXY() const;
    // Changes the anchors and moves the anchored position so that the rectangle stays where it is.
    void SetAnchorsKeepPosition(Vector2 min, Vector2 max);

private:
    // A size changed: this rectangle, and those anchored to it, may be drawn and laid out anew.
    static void MarkResized() {
        ScreenChanges::Drawing();
        ScreenChanges::Layout();
    }
    RectTransform* ParentRect() const;
    Vector2 _anchoredPosition{};
    Vector2 _sizeDelta{100, 100};
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
};

} // namespace Engine
