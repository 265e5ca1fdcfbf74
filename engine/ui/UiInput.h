#pragma once
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>

namespace Engine::Ui {

// The outcome of one queued action, known after the UI-events phase that processed it.
class UiAction {
public:
    UiAction() : _state(std::make_shared<State>()) {}
    bool IsDone() const { return _state->done; }
    bool Succeeded() const { return _state->done && _state->error.empty(); }
    // Why the action was refused (empty when it succeeded or is still queued).
    const std::string& Error() const { return _state->error; }

private:
    friend class UiInput;
    struct State {
        bool done = false;
        std::string error;
    };
    std::shared_ptr<State> _state;
};

// What a person does to the UI. Presenters and tests queue actions here; they are processed in the
// UI-events phase of the next frame, in the order queued (an action queued while they run waits for the
// following frame). An action on a target that is gone or not clickable does nothing and is refused.
//
// A click goes to the nearest object, from the target up, with an active click handler (a button, a toggle,
// an input field, or a component of the system's own); a clickable handler is required. It first selects
// the nearest selectable from the target up (or clears the selection when there is none), then calls the
// handlers. Type, Paste and Submit focus the field first, as tapping it would.
class UiInput {
public:
    static UiAction Click(const Ref<SceneObject>& target);
    static UiAction Click(SceneObject& target) { return Click(Ref<SceneObject>(target)); }
    static UiAction Click(Component& target) { return Click(target.GameObject()); }
    // A click on empty space: clears the selection.
    static UiAction ClickEmpty();
    // Each names the object that carries the widget.
    static UiAction Type(const Ref<SceneObject>& field, std::string text);
    static UiAction Paste(const Ref<SceneObject>& field, std::string text);
    static UiAction Clear(const Ref<SceneObject>& field);
    static UiAction Submit(const Ref<SceneObject>& field);
    static UiAction Select(const Ref<SceneObject>& target);
    static UiAction SetToggle(const Ref<SceneObject>& toggle, bool on);
    static UiAction SetSlider(const Ref<SceneObject>& slider, float value);

    static bool HasQueued();
    // The UI-events phase.
    static void RunPhase();
    // Drops queued actions (between tests).
    static void Reset();
};

} // namespace Engine::Ui
