/*
 * Holds one selection for the whole program and moves it in a loop. A Set made by a callback is
 * parked in pending, and the loop picks it up once the callbacks of the present move are done.
 */
#include "engine/ui/Selection.h"
#include "engine/core/UnhandledErrors.h"
#include "engine/ui/Selectable.h"

#include <memory>
#include <optional>

namespace Engine::Ui {
namespace {
struct SelectionState {
    Ref<SceneObject> current;
    bool moving = false;
    std::optional<Ref<SceneObject>> pending;
};
SelectionState& S() {
    static SelectionState s;
    return s;
}

template <class F>
void ForEachSelectable(const Ref<SceneObject>& object, F&& fn) {
    SceneObject* o = object.Get();
    if (!o) return;
    // References are gathered before the first callback because a callback may destroy components;
    // each is looked up again, and held by keep while it runs.
    std::vector<Ref<Selectable>> targets;
    for (Selectable* s : o->GetComponents<Selectable>())
        targets.emplace_back(s);
    for (auto& t : targets) {
        auto keep = t.Lock();
        if (Selectable* s = t.Get()) UnhandledErrors::Guard("selection change", [&] { fn(*s); });
    }
}
} // namespace

Ref<SceneObject> Selection::Current() {
    return S().current.Get() ? S().current : Ref<SceneObject>();
}

void Selection::Set(SceneObject* object) {
    auto& s = S();
    Ref<SceneObject> next(object);
    if (s.moving) {
        // Only the latest request survives: if callbacks ask for A and then B, B replaces A.
        s.pending = next;
        return;
    }
    s.moving = true;
    for (;;) {
        Ref<SceneObject> previous = Current();
        if (previous.Get() != next.Get()) {
            // Stored before the callbacks, so IsSelected is already false for the old object
            // inside OnDeselected.
            s.current = next;
            ForEachSelectable(previous, [](Selectable& sel) { sel.OnDeselected(); });
            ForEachSelectable(next, [](Selectable& sel) { sel.OnSelected(); });
        }
        if (!s.pending) break;
        next = *s.pending;
        s.pending.reset();
    }
    s.moving = false;
}

void Selection::Reset() {
    S() = SelectionState{};
}

} // namespace Engine::Ui
