/*
 * Keeps the value, the focus and the selection of a text field in step and raises its events.
 * Typing, pasting, deleting and submitting each activate the field first and go on only if it ends
 * up focused; edits then pass through SetText, which updates the shown text before telling
 * listeners. Methods that raise events hold a reference to the field, since a listener may drop
 * the last other one.
 */
#include "engine/ui/InputField.h"
#include "engine/ui/Selection.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/Utf8.h"

namespace Engine::Ui {

void InputField::SetText(std::string text) {
    if (text == _text) return;
    auto keep = shared_from_this();
    _text = std::move(text);
    MarkContent();
    ShowValue();
    _onValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string text) {
    SetAndMark(_text, std::move(text), [this] { MarkContent(); });
    ShowValue();
}

void InputField::SetTextComponent(Ref<Ui::Text> text) {
    _textComponent = std::move(text);
    ShowValue();
}

void InputField::SetPlaceholder(Ref<Ui::Text> text) {
    _placeholder = std::move(text);
    MarkContent(); // the field is described with its placeholder
    ShowValue();
}

void InputField::ShowValue() {
    if (Ui::Text* t = _textComponent.Get()) t->SetPlainText(_text);
    if (Ui::Text* p = _placeholder.Get()) p->SetEnabled(_text.empty());
}

void InputField::ActivateInputField() {
    if (!IsClickable()) return;
    // A field still selected after its editing ended is only refocused, with no new OnSelect.
    if (Selection::Current().Get() != &GameObject())
        Selection::Set(&GameObject());
    else
        _focused = true;
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    auto keep = shared_from_this();
    // Cleared before the event, so a listener that calls back in here does not raise it twice.
    _focused = false;
    _onEndEdit.Invoke(_text);
}

void InputField::OnSelected() {
    if (!IsClickable()) return;
    auto keep = shared_from_this();
    _focused = true;
    _selectRaised = true;
    _onSelect.Invoke(_text);
}

void InputField::OnDeselected() {
    auto keep = shared_from_this();
    DeactivateInputField();
    // OnDeselect is raised only to match an earlier OnSelect.
    if (!_selectRaised) return;
    _selectRaised = false;
    _onDeselect.Invoke(_text);
}

void InputField::OnDisable() {
    // Drops focus without OnEndEdit; _selectRaised stays, so a later deselection still raises
    // OnDeselect.
    _focused = false;
}

bool InputField::TypeText(std::string_view typed) {
    if (!IsClickable()) return false;
    auto keep = shared_from_this();
    ActivateInputField();
    if (!_focused) return false;
    for (size_t i = 0; i < typed.size();) {
        const size_t n = Detail::CodePointLength(typed, i);
        std::string_view cp = typed.substr(i, n);
        i += n;
        if (!_focused || IsDead()) break; // a listener ended the editing
        // Counted anew each time, as a listener may have changed the text.
        if (_characterLimit > 0 && Detail::CountCodePoints(_text) >= static_cast<size_t>(_characterLimit))
            break;
        SetText(_text + std::string(cp));
    }
    return true;
}

bool InputField::PasteText(std::string_view pasted) {
    if (!IsClickable()) return false;
    auto keep = shared_from_this();
    ActivateInputField();
    if (!_focused) return false;
    std::string_view piece = pasted;
    if (_characterLimit > 0) {
        const size_t used = Detail::CountCodePoints(_text);
        // Text set in code may exceed the limit; the subtraction would then wrap round.
        const size_t room = used >= static_cast<size_t>(_characterLimit) ? 0 : _characterLimit - used;
        piece = Detail::TakeCodePoints(pasted, room);
    }
    if (!piece.empty()) SetText(_text + std::string(piece));
    return true;
}

bool InputField::DeleteAll() {
    if (!IsClickable()) return false;
    auto keep = shared_from_this();
    ActivateInputField();
    if (!_focused) return false;
    SetText("");
    return true;
}

bool InputField::SubmitText() {
    if (!IsClickable()) return false;
    auto keep = shared_from_this();
    ActivateInputField();
    if (!_focused) return false;
    _onSubmit.Invoke(_text);
    // Does nothing if an OnSubmit listener already ended the editing.
    DeactivateInputField();
    return true;
}

} // namespace Engine::Ui
