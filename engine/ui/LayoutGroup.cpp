#include "engine/ui/LayoutGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

// ---- LayoutGroup ----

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
    child.SetAnchoredPosition({x + pivot.x * width, -(y + (1 - pivot.y) * height)});
}

void LayoutGroup::Rebuild() {
    RectTransform* own = OwnRect();
    if (!own) return;
    _contentSize = Arrange(LayoutChildren(), own->Size());
    _dirty = false;
    _lastState = CurrentState();
}

// ---- LinearLayoutGroup ----

Vector2 LinearLayoutGroup::Arrange(const std::vector<RectTransform*>& children, Vector2 size) {
    const Padding pad = GetPadding();
    const float innerWidth = size.x - pad.left - pad.right;
    const float innerHeight = size.y - pad.top - pad.bottom;
    const auto n = static_cast<float>(children.size());
    const float gaps = children.empty() ? 0 : _spacing * (n - 1);
    const float mainInner = _vertical ? innerHeight : innerWidth;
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
    const float along = children.empty() ? 0 : cursor - _spacing;
    if (_vertical) return {pad.left + cross + pad.right, pad.top + along + pad.bottom};
    return {pad.left + along + pad.right, pad.top + cross + pad.bottom};
}

// ---- GridLayoutGroup ----

Vector2 GridLayoutGroup::Arrange(const std::vector<RectTransform*>& children, Vector2 size) {
    const Padding pad = GetPadding();
    const int n = static_cast<int>(children.size());
    int columns = 1;
    switch (_constraint) {
    case GridConstraint::FixedColumnCount:
        columns = _constraintCount;
        break;
    case GridConstraint::FixedRowCount:
        columns = std::max(1, (n + _constraintCount - 1) / _constraintCount);
        break;
    case GridConstraint::Flexible: {
        const float step = _cellSize.x + _spacing.x;
        const float inner = size.x - pad.left - pad.right;
        const float fit = step > 0 ? std::floor((inner + _spacing.x) / step) : 1;
        // More columns than cells changes nothing; the bound also keeps the conversion defined.
        if (std::isfinite(fit))
            columns = static_cast<int>(std::clamp(fit, 1.0f, static_cast<float>(std::max(1, n))));
        break;
    }
    }
    for (int i = 0; i < n; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        Place(*children[static_cast<size_t>(i)],
              pad.left + static_cast<float>(column) * (_cellSize.x + _spacing.x),
              pad.top + static_cast<float>(row) * (_cellSize.y + _spacing.y), _cellSize.x, _cellSize.y);
    }
    if (n == 0) return {pad.left + pad.right, pad.top + pad.bottom};
    const int usedColumns = std::min(columns, n);
    const int rows = (n + columns - 1) / columns;
    return {pad.left + static_cast<float>(usedColumns) * (_cellSize.x + _spacing.x) - _spacing.x + pad.right,
            pad.top + static_cast<float>(rows) * (_cellSize.y + _spacing.y) - _spacing.y + pad.bottom};
}

} // namespace Engine::Ui
