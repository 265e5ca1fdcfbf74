/*
 * Queues simulated user actions and carries them out later in one phase. Each public call wraps
 * its work in a closure that returns a reason for refusing, or an empty string, and hands back a
 * UiAction sharing its state with the queued entry. RunPhase runs the closures in order and writes
 * their outcome into that state. Targets are held as Refs and looked up when the action runs, so
 * they may have died, moved or been disabled since it was queued.
 */
#include "engine/ui/UiInput.h"
#include "engine/core/Console.h"
#include "engine/core/UnhandledErrors.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Selection.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <deque>
#include <functional>

namespace Engine::Ui {
namespace {

struct Queued {
    UiAction action;
    std::string what;
    // Returns the reason for refusing, or empty.
    std::function<std::string()> run;
};

std::deque<Queued>& Queue() {
    static std::deque<Queued> q;
    return q;
}

UiAction Enqueue(std::string what, std::function<std::string()> run) {
    Queued q{UiAction(), std::move(what), std::move(run)};
    // Copies of a UiAction share one State, so what RunPhase writes to the queued one shows in the
    // caller's. The copy must come before the move below, which leaves q.action without a state.
    UiAction handle = q.action;
    Queue().push_back(std::move(q));
    return handle;
}

// Called while queuing, so a warning names the path the target had then, even if it has moved or
// died by the time the action runs.
std::string Describe(const Ref<SceneObject>& target) {
    SceneObject* o = target.Get();
    return o ? o->Path() : std::string("(destroyed object)");
}

bool IsLiveHandler(Component* c) {
    return c && c->IsActiveAndEnabled() && dynamic_cast<IPointerClickHandler*>(c);
}

// The nearest object from `o` up with an active click handler.
SceneObject* ClickTarget(SceneObject* o) {
    // Interactability is not looked at here. A handler that is not interactable still ends the
    // walk, and RunClick then refuses the click instead of passing it on to a parent.
    for (; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (!c->IsDead() && IsLiveHandler(c.get())) return o;
    return nullptr;
}

SceneObject* SelectTarget(SceneObject* o) {
    for (; o; o = o->Parent())
        for (Selectable* s : o->GetComponents<Selectable>())
            if (s->IsActiveAndEnabled()) return o;
    return nullptr;
}

// Finds the handler and the selectable by separate walks, so they can be different objects: a
// handler on a child and a selectable on its parent both take part. All refusals come before the
// selection changes or a handler runs, so a refused click leaves no trace.
std::string RunClick(const Ref<SceneObject>& ref) {
    auto keepTarget = ref.Lock();
    SceneObject* target = ref.Get();
    if (!target) return "the target is gone";
    if (!target->IsActiveInHierarchy()) return target->Path() + " is not active";
    SceneObject* handlerObject = ClickTarget(target);
    SceneObject* selectObject = SelectTarget(target);
    if (!handlerObject && !selectObject) return "nothing clickable at " + target->Path();
    // The handlers, and the selectables among them, must be clickable.
    std::vector<Ref<Component>> handlers;
    if (handlerObject) {
        for (const auto& c : handlerObject->Components()) {
            if (c->IsDead() || !IsLiveHandler(c.get())) continue;
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && !s->IsClickable())
                return handlerObject->Path() + " is not interactable";
            handlers.emplace_back(c.get());
        }
    } else {
        // With no handler on the way up, the click just selects, and one clickable selectable on
        // the object is enough.
        bool clickable = false;
        for (Selectable* s : selectObject->GetComponents<Selectable>())
            clickable = clickable || s->IsClickable();
        if (!clickable) return selectObject->Path() + " is not interactable";
    }
    Selection::Set(selectObject);
    for (auto& h : handlers) {
        auto keep = h.Lock();
        // An earlier handler may have disabled or destroyed this one, so it is checked again just
        // before its call.
        if (Component* c = h.Get(); IsLiveHandler(c))
            UnhandledErrors::Guard("click",
                                   [&] { dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(); });
    }
    return {};
}

// Shared checks for actions on one widget: the target must exist, carry a T itself (parents are
// not searched) and be clickable. Otherwise fn is not called and the reason is returned.
template <class T>
std::string WithWidget(const Ref<SceneObject>& ref, const char* kind,
                       const std::function<std::string(T&)>& fn) {
    auto keepTarget = ref.Lock();
    SceneObject* target = ref.Get();
    if (!target) return "the target is gone";
    T* widget = target->GetComponent<T>();
    if (!widget) return target->Path() + " has no " + kind;
    if (!widget->IsClickable()) return target->Path() + " is not interactable";
    // fn may run listeners that destroy the widget, so it is held until fn returns.
    auto keep = widget->shared_from_this();
    return fn(*widget);
}

} // namespace

UiAction UiInput::Click(const Ref<SceneObject>& target) {
    return Enqueue("click " + Describe(target), [target] { return RunClick(target); });
}

UiAction UiInput::ClickEmpty() {
    return Enqueue("click on empty space", [] {
        Selection::Clear();
        return std::string();
    });
}

UiAction UiInput::Type(const Ref<SceneObject>& field, std::string text) {
    return Enqueue("type into " + Describe(field), [field, text = std::move(text)] {
        return WithWidget<InputField>(field, "input field", [&](InputField& f) {
            return f.TypeText(text) ? std::string() : f.GameObject().Path() + " did not take the input";
        });
    });
}

UiAction UiInput::Paste(const Ref<SceneObject>& field, std::string text) {
    return Enqueue("paste into " + Describe(field), [field, text = std::move(text)] {
        return WithWidget<InputField>(field, "input field", [&](InputField& f) {
            return f.PasteText(text) ? std::string() : f.GameObject().Path() + " did not take the input";
        });
    });
}

UiAction UiInput::Clear(const Ref<SceneObject>& field) {
    return Enqueue("clear " + Describe(field), [field] {
        return WithWidget<InputField>(field, "input field", [&](InputField& f) {
            return f.DeleteAll() ? std::string() : f.GameObject().Path() + " did not take the input";
        });
    });
}

UiAction UiInput::Submit(const Ref<SceneObject>& field) {
    return Enqueue("submit " + Describe(field), [field] {
        return WithWidget<InputField>(field, "input field", [&](InputField& f) {
            return f.SubmitText() ? std::string() : f.GameObject().Path() + " did not take the input";
        });
    });
}

UiAction UiInput::Select(const Ref<SceneObject>& target) {
    return Enqueue("select " + Describe(target), [target] {
        auto keepTarget = target.Lock();
        SceneObject* o = target.Get();
        if (!o) return std::string("the target is gone");
        bool clickable = false;
        // Looks at the target alone, unlike Click, which walks up. One clickable selectable among
        // several is enough.
        for (Selectable* s : o->GetComponents<Selectable>())
            clickable = clickable || s->IsClickable();
        if (!clickable) return o->Path() + " has no interactable selectable";
        Selection::Set(o);
        return std::string();
    });
}

UiAction UiInput::SetToggle(const Ref<SceneObject>& toggle, bool on) {
    return Enqueue("set toggle " + Describe(toggle), [toggle, on] {
        return WithWidget<Toggle>(toggle, "toggle", [&](Toggle& t) {
            // The action succeeds even when the group keeps its last toggle on, so IsOn may still
            // differ from the value asked for.
            t.SetIsOn(on);
            return std::string();
        });
    });
}

UiAction UiInput::SetSlider(const Ref<SceneObject>& slider, float value) {
    return Enqueue("set slider " + Describe(slider), [slider, value] {
        return WithWidget<Slider>(slider, "slider", [&](Slider& s) {
            s.SetValue(value);
            return std::string();
        });
    });
}

bool UiInput::HasQueued() {
    return !Queue().empty();
}

void UiInput::RunPhase() {
    // Taking the whole queue first fixes what this phase runs. With A and B queued, a C queued by
    // A lands in the emptied queue and waits for the next call.
    auto batch = std::move(Queue());
    // A moved-from deque has no guaranteed contents, so it is emptied explicitly.
    Queue().clear();
    for (auto& q : batch) {
        std::string error;
        // An exception leaves error empty, which would read as success, so a reason is filled in
        // here.
        if (!UnhandledErrors::Guard("UI input", [&] { error = q.run(); }))
            error = q.what + " failed with an error";
        q.action._state->done = true;
        q.action._state->error = error;
        if (!error.empty()) Console::Warning("UiInput: " + q.what + " refused: " + error);
    }
}

void UiInput::Reset() {
    // Handles of dropped actions stay not done, since RunPhase alone completes them. A batch that
    // RunPhase has already taken is not affected.
    Queue().clear();
}

} // namespace Engine::Ui
