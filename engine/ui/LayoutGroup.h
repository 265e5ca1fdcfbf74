#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"

#include <vector>

namespace Engine::Ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children of its object, in sibling order, from the top-left corner of its rectangle.
// Children are anchored to that corner, so each one's anchored position and size are set directly.
//
// A layout is rebuilt in the layouts phase of the frame when it is dirty: a property changed, it was
// enabled, or its children, their sizes or its own size changed since the last rebuild. Layout::RebuildNow
// rebuilds at once. Rectangles, objects and groups report such changes (ScreenChanges::Layout), so a frame
// in which none was reported does no layout work.
class LayoutGroup : public Behaviour {
public:
    Padding GetPadding() const { return _padding; }
    void SetPadding(Padding padding) {
        _padding = padding;
        SetDirty();
    }
    void SetDirty() {
        _dirty = true;
        ScreenChanges::Layout();
    }
    bool IsDirty() const { return _dirty; }
    // Size that the placed children take, padding included, as of the last rebuild.
    Vector2 ContentSize() const { return _contentSize; }

    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The children to place, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform* OwnRect() const;
    // Sets a child's rectangle from its top-left corner, relative to the group's top-left corner.
    static void Place(RectTransform& child, float x, float y, float width, float height);
    virtual Vector2 Arrange(const std::vector<RectTransform*>& children, Vector2 size) = 0;

private:
    friend class Layout;
    struct ChildState {
        const void* child;
        float width, height;
        friend bool operator==(const ChildState&, const ChildState&) = default;
    };
    struct State {
        float width = -1, height = -1;
        std::vector<ChildState> children;
        friend bool operator==(const State&, const State&) = default;
    };
    State CurrentState() const;
    Padding _padding;
    bool _dirty = true;
    State _lastState;
    Vector2 _contentSize{};
};

} // namespace Engine::Ui
