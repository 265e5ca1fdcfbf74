#pragma once
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Ui {

enum class WidgetKind { Text, Button, InputField, Toggle, Slider, Image };

// One visible widget, as a presenter shows it.
struct UiWidget {
    WidgetKind kind;
    Ref<SceneObject> object;
    std::string path;          // from the root
    std::string shortPath;     // the shortest trailing part of the path that resolves to this object
    std::string text;          // Text: its shown text; Button and Toggle: the label; InputField: the value;
                               // Image (one named on screen): its sprite
    std::string placeholder;   // InputField: the placeholder's shown text
    bool interactable = false; // clickable (always false for a Text)
    bool isOn = false;         // Toggle
    float value = 0;           // Slider
};

// Reads the UI of the loaded scenes (the active scene, then the objects kept across loads): what is visible,
// the widgets a person can see and use, and the objects a command names.
class UiTree {
public:
    // Active in the hierarchy, with no enabled canvas group at alpha 0 on it or above it.
    static bool IsShown(const SceneObject& object);

    // The visible widgets, in drawing order (pre-order, active scene first). A Text inside a button, toggle
    // or input field is that widget's label and is not listed on its own.
    static std::vector<UiWidget> VisibleWidgets();

    // The visible objects, in drawing order, each with the structure generation from which on its
    // components, name and place are as they are (what a reader keeps of an object holds while it stays).
    struct VisibleObject {
        SceneObject* object;
        uint64_t unchangedSince;
    };
    // Valid until the next reading after a structure change.
    static const std::vector<VisibleObject>& VisibleObjects();

    // Every string a person can read now: the visible texts, the labels of buttons and toggles, the values
    // of input fields and, for an empty field, its placeholder; then each picture named on screen as
    // "[image SPRITE]". Markup is removed; logical order. Kept until the screen changes: valid until the
    // next call.
    static const std::vector<std::string>& VisibleTexts();

    // An indented tree of the visible objects that hold widgets or have such below them; each widget with
    // its kind, text, state and short path. With visualOrder, texts are given in visual order.
    static std::string Dump(bool visualOrder = false);

    struct Resolution {
        Ref<SceneObject> object;
        std::string error; // set when nothing, or more than one object, matches
        explicit operator bool() const { return static_cast<bool>(object); }
    };
    // Finds an object by
    //  1. its path from a root of the active scene or of the persistent objects ("Menu/Profile/EditButton",
    //     inactive objects included; among equal names an active one wins);
    //  2. a trailing part of the path of exactly one visible object ("Profile/EditButton", "EditButton");
    //  3. the label of exactly one visible button or toggle.
    static Resolution Resolve(std::string_view target);

    // The shortest trailing part of the object's path that Resolve maps back to it.
    static std::string ShortPath(const SceneObject& object);
};

} // namespace Engine::Ui
