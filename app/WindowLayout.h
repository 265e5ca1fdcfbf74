#pragma once
#include "engine/core/SceneObject.h"

#include <functional>
#include <vector>

namespace Engine::Ui {
class Text;
}

// Where the window draws each shown object of the UI tree, in the canvas's units (1080 x 1920, y down, from
// the top-left corner).
//
// An object whose rect transform was set (its anchors or its size) is placed by it, inside the box of its
// parent. The builders leave most objects at the transform's defaults; those are laid out here as a phone
// screen would show them: stacked from the top of their parent, each as tall as its kind needs (a line of
// text, a button, a field), while the labels and pictures inside a widget cover the widget, and popups,
// pages and panels cover what they are shown above. The anchored position and the scale always apply, so
// a tween that moves or scales an object shows.
namespace App::WindowLayout {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    float CenterX() const { return x + w / 2; }
    float CenterY() const { return y + h / 2; }
    Box Intersect(const Box& o) const;
    friend bool operator==(const Box&, const Box&) = default;
};

constexpr float CANVAS_WIDTH = 1080;
constexpr float CANVAS_HEIGHT = 1920;

struct Item {
    Engine::SceneObject* object = nullptr;
    Box box;          // where it is drawn
    Box clip;         // what of it can be seen (a scroll view's viewport, or the screen)
    float alpha = 1;  // the product of the canvas groups on it and above it
    bool overlay = false; // inside a popup or a panel shown above the scene
    bool shade = false;   // the popup or panel itself: the scene is shaded behind it
};

// How tall a text is when it wraps at a width, in canvas units; the window measures with its font.
using TextHeight = std::function<float(const Engine::Ui::Text&, float width)>;

struct Frame {
    std::vector<Item> items; // drawing order: later items are drawn above earlier ones
    float contentHeight = 0; // of the whole screen, taller than the canvas when it must scroll
    const Item* Find(const Engine::SceneObject* object) const;
    // The topmost shown object at the point that a click would reach (see UiInput::Click), or null.
    Engine::SceneObject* HitTest(float x, float y) const;
    // The innermost scroll view at the point, or null.
    Engine::SceneObject* ScrollAt(float x, float y) const;
};

// The boxes of the shown objects of the active scene and of the persistent ones. pageScroll moves a screen
// taller than the canvas up by that much.
Frame Compute(const TextHeight& textHeight, float pageScroll = 0);

// The first enabled component of a kind on the object (no allocation: the window asks this often).
template <class T>
T* Enabled(const Engine::SceneObject& o) {
    for (const auto& c : o.Components())
        if (!c->IsDead() && c->IsEnabled())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// Shown here: active, not being destroyed, and no enabled canvas group at alpha 0 on it.
bool Shown(const Engine::SceneObject& o);

// The heights the layout gives each kind of widget, in canvas units.
constexpr float BUTTON_HEIGHT = 100;
constexpr float FIELD_HEIGHT = 100;
constexpr float TOGGLE_HEIGHT = 88;
constexpr float SLIDER_HEIGHT = 64;
constexpr float GAP = 12;   // between stacked objects
constexpr float INSET = 24; // of stacked objects from the sides of their parent

} // namespace App::WindowLayout
