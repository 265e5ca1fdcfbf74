#pragma once
#include "engine/ui/LayoutGroup.h"

namespace Engine::Ui {

// Children one after another along an axis, with spacing between them. Controlling the cross axis gives each
// child the inner size of the group; controlling the main axis shares the inner size equally.
class LinearLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) {
        _spacing = spacing;
        SetDirty();
    }
    bool IsChildControlWidth() const { return _controlWidth; }
    void SetChildControlWidth(bool control) {
        _controlWidth = control;
        SetDirty();
    }
    bool IsChildControlHeight() const { return _controlHeight; }
    void SetChildControlHeight(bool control) {
        _controlHeight = control;
        SetDirty();
    }

protected:
    explicit LinearLayoutGroup(bool vertical) : _vertical(vertical) {}
    Vector2 Arrange(const std::vector<RectTransform*>& children, Vector2 size) override;

private:
    bool _vertical;
    float _spacing = 0;
    bool _controlWidth = false;
    bool _controlHeight = false;
};

} // namespace Engine::Ui
