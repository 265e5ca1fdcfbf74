/*
 * Resolves target strings to scene objects, queues input for them and runs one engine frame so the
 * input takes effect. Most actions go through Get, then a Ui::UiInput call, then Expect, which
 * turns the error from Perform into an exception. Reads such as TextOf and IsShown look at the
 * tree as it stands and run no frame. The driver holds a reference to the TestEngine, which must
 * outlive it.
 */
#include "engine/testing/UiDriver.h"
#include "engine/core/Input.h"
#include "engine/core/Scenes.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Selection.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace Engine::Testing {

UiDriver::UiDriver(TestEngine& engine) : _engine(engine) {
    // Nothing from an earlier test may reach this one.
    Ui::UiInput::Reset();
    Ui::Selection::Reset();
}

Ref<SceneObject> UiDriver::Find(std::string_view target) const {
    return Ui::UiTree::Resolve(target).object;
}

Ref<SceneObject> UiDriver::Get(std::string_view target) const {
    auto r = Ui::UiTree::Resolve(target);
    if (!r) throw UiDriverError(r.error + "\n" + Dump());
    return r.object;
}

std::string UiDriver::Perform(const Ui::UiAction& action) {
    // The action is read only after the frame, since that is when it is processed. Each action
    // therefore also moves the virtual clock by 1/60 s.
    _engine.Step();
    // An action left pending counts as an error, so it cannot pass for a success.
    if (!action.IsDone()) return "the action was not processed in the frame";
    return action.Error();
}

void UiDriver::Expect(const Ui::UiAction& action, const std::string& what) {
    const std::string error = Perform(action);
    // The dump is made after the frame, so it shows the screen the refused action left behind.
    if (!error.empty()) throw UiDriverError(what + " refused: " + error + "\n" + Dump());
}

void UiDriver::Click(std::string_view target) {
    // Get throws before anything is queued, so a bad target costs no frame.
    Expect(Ui::UiInput::Click(Get(target)), "click " + std::string(target));
}

void UiDriver::Click(const Ref<SceneObject>& target) {
    // The path is taken before the frame runs, as the click itself may destroy the target.
    const std::string name = target ? target->Path() : std::string("(destroyed object)");
    Expect(Ui::UiInput::Click(target), "click " + name);
}

bool UiDriver::TryClick(std::string_view target) {
    auto r = Ui::UiTree::Resolve(target);
    // An unresolved target returns at once; a refused click also gives false, but only after a
    // frame has run.
    if (!r) return false;
    return Perform(Ui::UiInput::Click(r.object)).empty();
}

void UiDriver::ClickEmpty() {
    Expect(Ui::UiInput::ClickEmpty(), "click on empty space");
}

void UiDriver::Type(std::string_view field, std::string text) {
    Expect(Ui::UiInput::Type(Get(field), std::move(text)), "type into " + std::string(field));
}

void UiDriver::Paste(std::string_view field, std::string text) {
    Expect(Ui::UiInput::Paste(Get(field), std::move(text)), "paste into " + std::string(field));
}

void UiDriver::Submit(std::string_view field) {
    Expect(Ui::UiInput::Submit(Get(field)), "submit " + std::string(field));
}

void UiDriver::Select(std::string_view target) {
    Expect(Ui::UiInput::Select(Get(target)), "select " + std::string(target));
}

void UiDriver::SetToggle(std::string_view toggle, bool on) {
    Expect(Ui::UiInput::SetToggle(Get(toggle), on), "set toggle " + std::string(toggle));
}

void UiDriver::SetSlider(std::string_view slider, float value) {
    Expect(Ui::UiInput::SetSlider(Get(slider), value), "set slider " + std::string(slider));
}

void UiDriver::PressBack() {
    // A key press has no UiAction to ask, so nothing here tells whether it was handled.
    Input::QueueKeyDown(Key::Escape);
    _engine.Step();
}

std::string UiDriver::TextOf(std::string_view target) const {
    Ref<SceneObject> ref = Get(target);
    SceneObject& o = *ref;
    if (auto* field = o.GetComponent<Ui::InputField>()) return field->Text();
    if (auto* text = o.GetComponent<Ui::Text>()) return text->ShownText();
    // Hidden or disabled labels are passed over. A shown label with empty text still returns "",
    // while having none at all throws.
    for (auto* text : o.GetComponentsInChildren<Ui::Text>())
        if (text->IsEnabled() && Ui::UiTree::IsShown(text->GameObject())) return text->ShownText();
    throw UiDriverError(o.Path() + " shows no text\n" + Dump());
}

bool UiDriver::IsShown(std::string_view target) const {
    Ref<SceneObject> ref = Find(target);
    return ref && Ui::UiTree::IsShown(*ref);
}

bool UiDriver::IsInteractable(std::string_view target) const {
    Ref<SceneObject> ref = Get(target);
    auto selectables = ref->GetComponents<Ui::Selectable>();
    // Without this check an object with no widget would fall through the loop and count as
    // interactable.
    if (selectables.empty()) throw UiDriverError(ref->Path() + " has no selectable widget\n" + Dump());
    // One widget that is not clickable is enough to make the whole object not interactable.
    for (auto* s : selectables)
        if (!s->IsClickable()) return false;
    return true;
}

std::string UiDriver::ActiveScene() const {
    return Scenes::Active().Name();
}

std::string UiDriver::Dump() const {
    return Ui::UiTree::Dump();
}

} // namespace Engine::Testing
