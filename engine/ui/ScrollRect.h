#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace Engine::Ui {

// A scrolling view over its content. Positions are normalised: vertically 1 is the top and 0 the bottom,
// horizontally 0 is the left. Setting a position moves the content inside the view (the scroll rect's own
// rectangle, or the viewport when one is set); a content no larger than the view stays put.
class ScrollRect : public Behaviour {
public:
    Ref<RectTransform> Content() const { return _content; }
    void SetContent(Ref<RectTransform> content) { _content = std::move(content); }
    Ref<RectTransform> Viewport() const { return _viewport; }
    void SetViewport(Ref<RectTransform> viewport) { _viewport = std::move(viewport); }
    bool IsVertical() const { return _vertical; }
    void SetVertical(bool vertical) { _vertical = vertical; }
    bool IsHorizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }

    // 0-1, clamped.
    float VerticalNormalizedPosition() const { return _position.y; }
    void SetVerticalNormalizedPosition(float value);
    float HorizontalNormalizedPosition() const { return _position.x; }
    void SetHorizontalNormalizedPosition(float value);
    Vector2 NormalizedPosition() const { return _position; }
    void SetNormalizedPosition(Vector2 position);
    UiEvent<Vector2>& OnValueChanged() { return _onValueChanged; }

private:
    void Apply();
    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _vertical = true;
    bool _horizontal = false;
    Vector2 _position{0, 1};
    UiEvent<Vector2> _onValueChanged;
};

} // namespace Engine::Ui
