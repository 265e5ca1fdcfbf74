#pragma once
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Engine::Ui {

// The selected object (the focused widget). A click selects its target and a click on empty space clears
// the selection; a destroyed selection reads none.
//
// Moving the selection calls OnDeselected on the Selectables of the old object, then OnSelected on those of
// the new one. A Set made from inside one of those calls is applied after the current move finishes.
class Selection {
public:
    static Ref<SceneObject> Current();
    static void Set(SceneObject* object);
    static void Set(const Ref<SceneObject>& object) { Set(object.Get()); }
    static void Clear() { Set(nullptr); }
    // Forgets the selection without calling anything (between tests).
    static void Reset();
};

} // namespace Engine::Ui
