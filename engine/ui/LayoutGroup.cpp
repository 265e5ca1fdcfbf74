/*
 * Enabling a group marks it dirty and registers it with Layout. A rebuild gives the active
 * children and the group's own size to the subclass's Arrange, which sets each rectangle through
 * Place, and then stores the resulting sizes as a snapshot for finding later changes.
 */
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

void LayoutGroup::OnEnable() {
    SetDirty();
    Layout::Register(*this);
}

void LayoutGroup::OnDisable() {
    SetDirty();
}

RectTransform* LayoutGroup::OwnRect() const {
    return dynamic_cast<RectTransform*>(&GetTransform());
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (const auto& child : GameObject().Children()) {
        if (child->IsDead() || !child->IsActiveSelf()) continue;
        if (auto* rect = dynamic_cast<RectTransform*>(&child->GetTransform())) out.push_back(rect);
    }
    return out;
}

LayoutGroup::State LayoutGroup::CurrentState() const {
    State s;
    if (RectTransform* own = OwnRect()) {
        const Vector2 size = own->Size();
        s.width = size.x;
        s.height = size.y;
    }
    for (RectTransform* c : LayoutChildren()) {
        const Vector2 size = c->Size();
        s.children.push_back({c, size.x, size.y});
    }
    return s;
}

void LayoutGroup::Place(RectTransform& child, float x, float y, float width, float height) {
    const Vector2 pivot = child.Pivot();
    child.SetAnchorMin({0, 1});
    child.SetAnchorMax({0, 1});
    child.SetSizeDelta({width, height});
    // Anchored y grows upwards, so a distance down is negative, and the pivot moves the point
    // inside the child: x 10, y 20, size 100 by 40 and pivot (0.5, 0.5) give (60, -40).
    child.SetAnchoredPosition({x + pivot.x * width, -(y + (1 - pivot.y) * height)});
}

void LayoutGroup::Rebuild() {
    RectTransform* own = OwnRect();
    if (!own) return;
    _contentSize = Arrange(LayoutChildren(), own->Size());
    _dirty = false;
    // Taken after Arrange because placing can resize children; an earlier snapshot would make the
    // group's own work look like a change.
    _lastState = CurrentState();
}

} // namespace Engine::Ui
