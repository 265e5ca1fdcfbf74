#pragma once
#include <cstdint>
#include <utility>

namespace Engine {

class SceneObject;

// Counters of the changes to the loaded scenes that presenters and the layouts phase care about, so that
// neither has to walk the whole tree every frame to find out whether anything changed. The engine bumps
// them where the change is made (only when a value really changes).
//  - structure: which objects a listing of the screen shows, and where: objects created, destroyed,
//    renamed, reordered, moved in the hierarchy, shown or hidden (a canvas group reaching or leaving alpha
//    0); components added, enabled, disabled or destroyed; the active scene.
//  - content: structure, or the texts and states of widgets (text, value, on/off, interactable, sprite).
//  - drawing: content, or what only a drawing shows: positions, rotations, scales, rectangles, colours,
//    alpha, fill.
//  - layout: what the layout groups read: rectangle sizes, the hierarchy, the activity of objects, the
//    properties of the groups.
// A content change made on one object (ContentOf) also stamps that object, and every object above it, with
// the content generation it reached, so that a presenter that keeps what it read of each object reads again
// only the objects stamped after its last look. A content change of no one object (Content, and every
// structure change) makes everything kept stale: ContentEverywhereGeneration.
// In the same way a structure change made at one object (StructureOf) stamps it and the objects above it,
// so that a listing kept per object walks again only the parts of the tree that changed; a structure change
// of no one object (Structure: a scene loaded, objects kept across loads) makes the whole listing stale:
// StructureEverywhereGeneration.
class ScreenChanges {
public:
    static void Structure() {
        ++s_structure;
        s_structureEverywhere = s_structure;
        Content();
    }
    // The place, activity, name or components of this object changed, or which objects are below it (null:
    // of some object, as Structure).
    static void StructureOf(SceneObject* object);
    static void Content() {
        ++s_content;
        ++s_drawing;
        s_everywhere = s_content;
    }
    // The texts or states of the widgets of this object changed (null: of some object, as Content).
    static void ContentOf(SceneObject* object);
    static void Drawing() { ++s_drawing; }
    static void Layout() { ++s_layout; }
    static uint64_t StructureGeneration() { return s_structure; }
    static uint64_t ContentGeneration() { return s_content; }
    static uint64_t DrawingGeneration() { return s_drawing; }
    static uint64_t LayoutGeneration() { return s_layout; }
    // The content generation of the last change that was not made on one object.
    static uint64_t ContentEverywhereGeneration() { return s_everywhere; }
    // The structure generation of the last structure change that was not made at one object.
    static uint64_t StructureEverywhereGeneration() { return s_structureEverywhere; }

private:
    static inline uint64_t s_structure = 1;
    static inline uint64_t s_everywhere = 1;
    static inline uint64_t s_structureEverywhere = 1;
    static inline uint64_t s_content = 1;
    static inline uint64_t s_drawing = 1;
    static inline uint64_t s_layout = 1;
};

// Sets field to value and calls mark (ScreenChanges::Content, ::Drawing, a component's MarkContent) when
// that changed it.
template <class T, class U, class Mark>
bool SetAndMark(T& field, U&& value, Mark&& mark) {
    if (field == value) return false;
    field = std::forward<U>(value);
    mark();
    return true;
}

// What one presenter has not seen yet: TakeChange is true once after each change of its kind (and at the
// first call), so that "the UI tree changed visibly since the last frame" is one comparison.
class ScreenWatch {
public:
    enum class Kind { Content, Drawing };
    explicit ScreenWatch(Kind kind = Kind::Content) : _kind(kind) {}
    bool TakeChange() {
        const uint64_t now = Generation();
        if (now == _seen) return false;
        _seen = now;
        return true;
    }
    // Whether a change came since the last TakeChange, leaving it to be taken.
    bool HasChange() const { return Generation() != _seen; }

private:
    uint64_t Generation() const {
        return _kind == Kind::Content ? ScreenChanges::ContentGeneration() : ScreenChanges::DrawingGeneration();
    }
    Kind _kind;
    uint64_t _seen = 0;
};

} // namespace Engine
