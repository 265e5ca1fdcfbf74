#include "app/WindowLayout.h"
#include "app/WindowArt.h"
#include "engine/assets/Sprites.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/BasePopup.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace App::WindowLayout {

using Engine::RectTransform;
using Engine::SceneObject;
namespace Ui = Engine::Ui;

Box Box::Intersect(const Box& o) const {
    const float left = std::max(x, o.x), top = std::max(y, o.y);
    const float right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
    return {left, top, std::max(0.f, right - left), std::max(0.f, bottom - top)};
}

const Item* Frame::Find(const SceneObject* object) const {
    for (const Item& item : items)
        if (item.object == object) return &item;
    return nullptr;
}

namespace {



} // namespace

bool Shown(const SceneObject& o) {
    if (o.IsDead() || !o.IsActiveSelf() || o.IsDestroying()) return false;
    for (const auto& c : o.Components())
        if (const auto* g = dynamic_cast<const Ui::CanvasGroup*>(c.get()); g && !c->IsDead() && g->IsEnabled() && g->Alpha() <= 0)
            return false;
    return true;
}

namespace {

bool HasClickHandler(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (!c->IsDead() && c->IsEnabled() && dynamic_cast<const Ui::IPointerClickHandler*>(c.get())) return true;
    return false;
}

RectTransform* RectOf(const SceneObject& o) {
    return dynamic_cast<RectTransform*>(&o.GetTransform());
}

// The builder set the rectangle: it is not the transform's default one.
bool SizeSet(const RectTransform& r) {
    const Engine::Vector2 centre{0.5f, 0.5f};
    return !(r.AnchorMin() == centre && r.AnchorMax() == centre && r.SizeDelta() == Engine::Vector2{100, 100});
}

// A widget covers its children (its label, its marks) instead of stacking them.
bool IsWidget(const SceneObject& o) {
    return Enabled<Ui::Button>(o) || Enabled<Ui::Toggle>(o) || Enabled<Ui::InputField>(o) ||
           Enabled<Ui::Slider>(o);
}

bool IsPopup(const SceneObject& o) {
    return Enabled<BasePopup>(o) != nullptr;
}

// Popups, and the results panel that a match ends with, are drawn above the screen.
bool IsOverlay(const SceneObject& o) {
    if (IsPopup(o)) return true;
    const std::string& n = o.Name();
    return (n.starts_with("results") || n.find("Results") != std::string::npos) && !IsWidget(o);
}

bool Placed(const SceneObject& o) {
    const RectTransform* r = RectOf(o);
    return r && SizeSet(*r) && !(o.Parent() && Enabled<Ui::LayoutGroup>(*o.Parent()));
}

// A picture that shows a sprite: it keeps its shape, and what is inside it covers it.
const Ui::Image* SpriteImage(const SceneObject& o) {
    const auto* i = Enabled<Ui::Image>(o);
    return i && !i->Sprite().empty() && !IsWidget(o) ? i : nullptr;
}

// The size a sprite is drawn at when nothing else sets it.
Engine::Vector2 SpriteSize(const Ui::Image& image) {
    Engine::Vector2 size{120, 120};
    if (WindowArt::Known(image.Sprite())) {
        const auto sprite = Engine::Resources::Sprites::Get(image.Sprite());
        if (sprite->Width > 0 && sprite->Height > 0)
            size = {static_cast<float>(sprite->Width), static_cast<float>(sprite->Height)};
    }
    return size;
}

enum class Placement { Rect, Stack, Cover, Screen };

// The object's box comes from rect transforms: its own, or a placed ancestor's that it covers (the squares'
// holder inside a board).
bool Absolute(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->Parent()) {
        if (Placed(*p)) return true;
        if (IsOverlay(*p)) return false;
    }
    return false;
}

// An object that is not placed itself but whose builder placed some of its children (a game's manager with
// its board, die and turn line around the centre): those go where their rects say, in a screen-sized frame
// from the object's top, and the rest is stacked below them.
bool Mixed(const SceneObject& o) {
    if (Placed(o) || IsOverlay(o) || Enabled<Ui::LayoutGroup>(o) || Absolute(o)) return false;
    for (const auto& c : o.Children())
        if (Shown(*c) && Placed(*c) && !IsOverlay(*c)) return true;
    return false;
}

Placement PlacementOf(const SceneObject& child, const SceneObject* parent) {
    if (!parent || IsOverlay(child)) return Placement::Screen;
    if (IsWidget(*parent) || SpriteImage(*parent) || Absolute(*parent))
        return Placed(child) ? Placement::Rect : Placement::Cover;
    if (Placed(child) && Mixed(*parent)) return Placement::Rect;
    return Placement::Stack;
}

Box FromRect(const RectTransform& r, const Box& parent);

// Where the placed children of a mixed object begin and end, below its top (0 and 0 when it is not mixed).
std::pair<float, float> PlacedSpan(const SceneObject& o, const Box& box) {
    if (!Mixed(o)) return {0, 0};
    const Box frame{box.x, box.y, box.w, CANVAS_HEIGHT};
    float top = CANVAS_HEIGHT, bottom = 0;
    for (const auto& c : o.Children())
        if (Shown(*c) && Placed(*c) && !IsOverlay(*c)) {
            const Box b = FromRect(*RectOf(*c), frame);
            top = std::min(top, b.y - box.y);
            bottom = std::max(bottom, b.y + b.h - box.y);
        }
    return {std::max(0.f, top), bottom};
}

// Where the stacking of a mixed object's other children starts, below its top: above the placed ones when
// there is room for all of them there, else below.
float StackStart(std::pair<float, float> span, float stackedHeight) {
    if (span.second <= 0) return 0;
    if (stackedHeight + GAP <= span.first) return span.first - stackedHeight - GAP;
    return span.second + GAP;
}

enum class Arrange { Column, Row, Grid, Layered };

std::vector<SceneObject*> ShownChildren(const SceneObject& o) {
    std::vector<SceneObject*> out;
    for (const auto& c : o.Children())
        if (Shown(*c)) out.push_back(c.get());
    return out;
}

std::vector<std::string> ChildNames(const SceneObject& o) {
    std::vector<std::string> names;
    for (const auto& c : o.Children())
        names.push_back(c->Name());
    return names;
}

// How the stacked children of an object go: one under another; side by side (a horizontal layout group, a
// bar, or two to four objects of one make, such as the players of a match); in the cells of a grid; or one
// over another when all are pictures (an avatar in its frame).
Arrange ArrangementOf(const SceneObject& o, const std::vector<SceneObject*>& stacked) {
    if (Enabled<Ui::GridLayoutGroup>(o)) return Arrange::Grid;
    if (stacked.size() >= 2 && std::all_of(stacked.begin(), stacked.end(), [](SceneObject* c) { return SpriteImage(*c); }))
        return Arrange::Layered;
    if (Enabled<Ui::HorizontalLayoutGroup>(o) || o.Name().ends_with("Bar")) return Arrange::Row;
    if (stacked.size() >= 2 && stacked.size() <= 4 && !stacked.front()->Children().empty()) {
        const auto names = ChildNames(*stacked.front());
        if (std::all_of(stacked.begin(), stacked.end(), [&](SceneObject* c) { return ChildNames(*c) == names; }))
            return Arrange::Row;
    }
    return Arrange::Column;
}

// The box of a rect transform inside its parent's box (y down on screen, up in the transform).
Box FromRect(const RectTransform& r, const Box& parent) {
    const Engine::Vector2 amin = r.AnchorMin(), amax = r.AnchorMax(), pivot = r.Pivot();
    const float w = parent.w * (amax.x - amin.x) + r.SizeDelta().x;
    const float h = parent.h * (amax.y - amin.y) + r.SizeDelta().y;
    const float ax = parent.x + parent.w * (amin.x + (amax.x - amin.x) * pivot.x);
    const float ay = parent.y + parent.h * (1 - (amin.y + (amax.y - amin.y) * pivot.y));
    const float px = ax + r.AnchoredPosition().x, py = ay - r.AnchoredPosition().y;
    return {px - pivot.x * w, py - (1 - pivot.y) * h, w, h};
}

class Layouter {
public:
    Layouter(const TextHeight& textHeight, Frame& frame) : _textHeight(textHeight), _frame(frame) {}

    void Place(SceneObject& o, Box box, Box clip, float alpha, bool overlay, bool shade = false) {
        for (const auto& c : o.Components())
            if (const auto* g = dynamic_cast<const Ui::CanvasGroup*>(c.get()); g && !c->IsDead() && g->IsEnabled())
                alpha *= g->Alpha();
        _frame.items.push_back({&o, box, clip, alpha, overlay, shade});
        const auto* scroll = Enabled<Ui::ScrollRect>(o);
        const SceneObject* content = nullptr;
        if (scroll)
            if (auto* c = scroll->Content().Get()) content = &c->GameObject();
        const Box inner = scroll ? clip.Intersect(box) : clip;

        const auto children = ShownChildren(o);
        std::vector<SceneObject*> stacked;
        for (SceneObject* c : children)
            if (PlacementOf(*c, &o) == Placement::Stack) stacked.push_back(c);
        const Arrange arrange = ArrangementOf(o, stacked);
        const float inset = arrange == Arrange::Layered ? 0 : INSET;
        const float avail = std::max(1.f, box.w - 2 * inset);
        const float count = static_cast<float>(std::max<size_t>(1, stacked.size()));
        const float rowWidth = (avail - GAP * (count - 1)) / count;
        const auto* grid = Enabled<Ui::GridLayoutGroup>(o);
        Engine::Vector2 cell{};
        int columns = 1, column = 0;
        if (grid) {
            cell = grid->CellSize();
            const float sx = grid->Spacing().x;
            columns = std::max(1, static_cast<int>((avail + sx) / (cell.x + sx)));
        }
        const auto span = PlacedSpan(o, box);
        const float placedBottom = span.second;
        float stackedHeight = 0;
        if (placedBottom > 0 && arrange == Arrange::Column)
            for (SceneObject* c : stacked)
                stackedHeight += Slot(*c, {0, 0, avail, 0}).h + GAP;
        float cursor = box.y + StackStart(span, stackedHeight > 0 ? stackedHeight - GAP : 0), rowX = box.x + inset;
        for (SceneObject* c : children) {
            Box b;
            const Placement placement = PlacementOf(*c, &o);
            switch (placement) {
            case Placement::Rect:
                b = FromRect(*RectOf(*c), placedBottom > 0 ? Box{box.x, box.y, box.w, CANVAS_HEIGHT} : box);
                break;
            case Placement::Screen: {
                const float h = Natural(*c, CANVAS_WIDTH);
                b = {0, h < CANVAS_HEIGHT ? (CANVAS_HEIGHT - h) / 2 : 0, CANVAS_WIDTH, std::max(h, 1.f)};
                break;
            }
            case Placement::Cover:
                b = box;
                if (!IsWidget(o) && !SpriteImage(o)) b.h = std::max(box.h, Natural(*c, box.w));
                if (const auto* i = SpriteImage(*c)) b = Fit(SpriteSize(*i), b);
                break;
            case Placement::Stack:
                switch (arrange) {
                case Arrange::Grid:
                    b = {box.x + inset + static_cast<float>(column) * (cell.x + grid->Spacing().x), cursor, cell.x,
                         cell.y};
                    if (++column == columns) {
                        column = 0;
                        cursor += cell.y + grid->Spacing().y;
                    }
                    break;
                case Arrange::Row:
                    b = Slot(*c, {rowX, box.y, rowWidth, 0});
                    rowX += rowWidth + GAP;
                    break;
                case Arrange::Layered:
                    b = Slot(*c, {box.x, box.y, box.w, 0});
                    b.y = box.y + (Natural(o, box.w) - b.h) / 2;
                    break;
                case Arrange::Column:
                    b = Slot(*c, {box.x + inset, cursor, avail, 0});
                    cursor += b.h + GAP;
                    break;
                }
                break;
            }
            const RectTransform* r = RectOf(*c);
            // a layout group's own placing of its children is replaced by the stacking here
            if (r && placement != Placement::Rect && !Enabled<Ui::LayoutGroup>(o) && c != content)
                b = {b.x + r->AnchoredPosition().x, b.y - r->AnchoredPosition().y, b.w, b.h};
            if (c == content) {
                // the content moves up as the view scrolls down (1 is the top)
                const float full = Natural(*c, b.w);
                b.h = std::max(b.h, full);
                b.y -= std::max(0.f, full - box.h) * (1 - scroll->VerticalNormalizedPosition());
            }
            if (r) {
                const Engine::Vector3 s = r->LocalScale();
                if (s.x != 1 || s.y != 1) {
                    const float cx = b.x + b.w * r->Pivot().x, cy = b.y + b.h * (1 - r->Pivot().y);
                    b = {cx - (cx - b.x) * s.x, cy - (cy - b.y) * s.y, b.w * s.x, b.h * s.y};
                }
            }
            Place(*c, b, placement == Placement::Screen ? Box{0, 0, CANVAS_WIDTH, CANVAS_HEIGHT} : inner, alpha,
                  overlay || placement == Placement::Screen, placement == Placement::Screen);
        }
    }

    // How tall the object is when stacked at this width.
    float Natural(SceneObject& o, float width) {
        const auto key = std::make_pair(&o, width);
        if (auto it = _natural.find(key); it != _natural.end()) return it->second;
        float height = Own(o, width);
        if (!IsWidget(o) && !SpriteImage(o)) {
            const auto children = ShownChildren(o);
            std::vector<SceneObject*> stacked;
            float cover = 0;
            for (SceneObject* c : children) {
                const Placement p = PlacementOf(*c, &o);
                if (p == Placement::Stack) stacked.push_back(c);
                else if (p == Placement::Cover) cover = std::max(cover, Natural(*c, width));
                else if (p == Placement::Rect)
                    if (const RectTransform* r = RectOf(*c); r && r->AnchorMin().y == r->AnchorMax().y)
                        cover = std::max(cover, r->SizeDelta().y * r->LocalScale().y);
            }
            const Arrange arrange = ArrangementOf(o, stacked);
            const float inset = arrange == Arrange::Layered ? 0 : INSET;
            const float avail = std::max(1.f, width - 2 * inset);
            float content = 0;
            if (arrange == Arrange::Grid && !stacked.empty()) {
                const auto* grid = Enabled<Ui::GridLayoutGroup>(o);
                const Engine::Vector2 cell = grid->CellSize();
                const float sx = grid->Spacing().x;
                const int columns = std::max(1, static_cast<int>((avail + sx) / (cell.x + sx)));
                const int rows = (static_cast<int>(stacked.size()) + columns - 1) / columns;
                content = static_cast<float>(rows) * (cell.y + grid->Spacing().y);
            } else {
                const float count = static_cast<float>(std::max<size_t>(1, stacked.size()));
                const float rowWidth = (avail - GAP * (count - 1)) / count;
                for (SceneObject* c : stacked) {
                    if (arrange == Arrange::Column)
                        content += Slot(*c, {0, 0, avail, 0}).h + GAP;
                    else
                        content = std::max(content, Slot(*c, {0, 0, arrange == Arrange::Row ? rowWidth : width, 0}).h);
                }
                if (arrange == Arrange::Column && content > 0) content -= GAP;
            }
            const auto span = PlacedSpan(o, {0, 0, width, 0});
            if (span.second > 0) {
                const float start = StackStart(span, content);
                content = std::max(span.second, start + content);
                cover = 0;
            }
            height = std::max({height, content, cover});
        }
        _natural.emplace(key, height);
        return height;
    }

private:
    struct KeyHash {
        size_t operator()(const std::pair<SceneObject*, float>& k) const {
            return std::hash<const void*>()(k.first) ^ std::hash<float>()(k.second);
        }
    };

    // A size kept in shape inside a box, centred.
    static Box Fit(Engine::Vector2 size, const Box& in) {
        if (size.x <= 0 || size.y <= 0) return in;
        const float scale = std::min({in.w / size.x, in.h / size.y, 1.f});
        const float w = size.x * scale, h = size.y * scale;
        return {in.x + (in.w - w) / 2, in.y + (in.h - h) / 2, w, h};
    }

    // The box of a stacked child in a slot of the row or column (slot.h is ignored): a placed object keeps
    // its size, a picture its shape, anything else takes the slot's width; all centred across.
    Box Slot(SceneObject& c, Box slot) {
        float w = slot.w, h = 0;
        const RectTransform* r = RectOf(c);
        if (r && Placed(c)) {
            if (r->AnchorMin().x == r->AnchorMax().x) w = std::min(slot.w, r->SizeDelta().x);
            h = r->AnchorMin().y == r->AnchorMax().y ? r->SizeDelta().y : Natural(c, w);
        } else if (const auto* i = SpriteImage(c)) {
            const Engine::Vector2 size = SpriteSize(*i);
            const float scale = std::min(1.f, slot.w / size.x);
            w = size.x * scale, h = size.y * scale;
        } else {
            h = Natural(c, w);
        }
        return {slot.x + (slot.w - w) / 2, slot.y, w, h};
    }

    // The height of what the object itself shows.
    float Own(SceneObject& o, float width) {
        if (Enabled<Ui::Button>(o)) {
            // a button showing a picture (a game's card) is as tall as the picture, within limits
            float h = BUTTON_HEIGHT;
            for (SceneObject* c : ShownChildren(o))
                if (const auto* i = SpriteImage(*c); i && !Placed(*c)) {
                    const Engine::Vector2 size = SpriteSize(*i);
                    h = std::max(h, std::min(240.f, size.y * std::min(1.f, width / size.x)));
                }
            return h;
        }
        if (Enabled<Ui::InputField>(o)) return FIELD_HEIGHT;
        if (Enabled<Ui::Toggle>(o)) return TOGGLE_HEIGHT;
        if (Enabled<Ui::Slider>(o)) return SLIDER_HEIGHT;
        if (const auto* t = Enabled<Ui::Text>(o)) return t->ShownText().empty() ? 0 : _textHeight(*t, width);
        if (const auto* i = SpriteImage(o)) {
            const Engine::Vector2 size = SpriteSize(*i);
            return size.y * std::min(1.f, width / size.x);
        }
        return 0;
    }

    const TextHeight& _textHeight;
    Frame& _frame;
    std::unordered_map<std::pair<SceneObject*, float>, float, KeyHash> _natural;
};

const SceneObject* ClickTarget(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (HasClickHandler(*o)) return o;
    return nullptr;
}

} // namespace

SceneObject* Frame::HitTest(float x, float y) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Item& item = *it;
        if (item.alpha <= 0) continue;
        // the shade behind a popup or a panel keeps clicks from what is under it
        if (item.shade) {
            if (item.box.Contains(x, y)) return const_cast<SceneObject*>(ClickTarget(item.object));
            return nullptr;
        }
        if (!item.clip.Intersect(item.box).Contains(x, y)) continue;
        const SceneObject& o = *item.object;
        const Ui::Graphic* g = Enabled<Ui::Image>(o);
        if (!g) g = Enabled<Ui::Text>(o);
        const bool solid = (g && g->Alpha() > 0) || HasClickHandler(o);
        if (!solid) continue;
        return const_cast<SceneObject*>(ClickTarget(&o));
    }
    return nullptr;
}

SceneObject* Frame::ScrollAt(float x, float y) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Enabled<Ui::ScrollRect>(*it->object) && it->clip.Intersect(it->box).Contains(x, y))
            return it->object;
    return nullptr;
}

Frame Compute(const TextHeight& textHeight, float pageScroll) {
    Frame frame;
    Layouter layouter(textHeight, frame);
    const Box screen{0, 0, CANVAS_WIDTH, CANVAS_HEIGHT};
    for (const auto* scene : {&Engine::Scenes::Active(), &Engine::Scenes::Persistent()})
        for (const auto& root : scene->Roots()) {
            if (!Shown(*root)) continue;
            Box box = screen;
            const bool popup = IsOverlay(*root);
            const float h = layouter.Natural(*root, box.w);
            if (popup) {
                // shown above the scene, in the middle of the screen
                if (h < CANVAS_HEIGHT) box = {0, (CANVAS_HEIGHT - h) / 2, CANVAS_WIDTH, std::max(h, 1.f)};
            } else {
                box.h = std::max(box.h, h);
                frame.contentHeight = std::max(frame.contentHeight, box.h);
                box.y -= pageScroll;
            }
            const size_t first = frame.items.size();
            layouter.Place(*root, box, screen, 1, popup, popup);
            // what was moved below the stacking (an anchored position) counts too
            if (!popup)
                for (size_t i = first; i < frame.items.size(); ++i)
                    if (!frame.items[i].overlay && frame.items[i].box.h < CANVAS_HEIGHT * 4)
                        frame.contentHeight =
                            std::max(frame.contentHeight, frame.items[i].box.y + frame.items[i].box.h + pageScroll);
        }
    return frame;
}

} // namespace App::WindowLayout
