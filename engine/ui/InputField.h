#pragma once
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace Engine::Ui {

class Text;

// A one-line text entry.
//
// SetText raises OnValueChanged when the value changes; a listener that sets the text again is served at
// once, as a nested change, before the remaining listeners of the outer change. SetTextWithoutNotify raises
// nothing. CharacterLimit counts code points (0 = none) and cuts what the user types or pastes, never text
// set in code.
//
// Selecting the field focuses it and raises OnSelect. Typing appends at the end and raises OnValueChanged
// once per code point; a paste raises it once. Enter raises OnSubmit, then OnEndEdit, and ends the editing.
// Deselecting a focused field raises OnEndEdit, then OnDeselect. Every event carries the current text.
class InputField : public Selectable, public IPointerClickHandler {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit) { _characterLimit = limit < 0 ? 0 : limit; }

    bool IsFocused() const { return _focused; }
    // Selects the field (when clickable) and focuses it.
    void ActivateInputField();
    // Ends the editing: raises OnEndEdit when the field was focused. The selection stays.
    void DeactivateInputField();

    // The text that shows the value, and the one shown while the value is empty. The value is always shown
    // as plain text: what a player types is never markup.
    Ref<Ui::Text> TextComponent() const { return _textComponent; }
    void SetTextComponent(Ref<Ui::Text> text);
    Ref<Ui::Text> Placeholder() const { return _placeholder; }
    void SetPlaceholder(Ref<Ui::Text> text);

    UiEvent<std::string>& OnValueChanged() { return _onValueChanged; }
    UiEvent<std::string>& OnSubmit() { return _onSubmit; }
    UiEvent<std::string>& OnEndEdit() { return _onEndEdit; }
    UiEvent<std::string>& OnSelect() { return _onSelect; }
    UiEvent<std::string>& OnDeselect() { return _onDeselect; }

    // What the keyboard does (UiInput calls these; the field must be clickable). Each returns false when the
    // field could not take the input.
    bool TypeText(std::string_view typed);
    bool PasteText(std::string_view pasted);
    // Selects everything and deletes it: one value change to the empty text (none when already empty).
    bool DeleteAll();
    bool SubmitText();

    void OnPointerClick() override { ActivateInputField(); }
    void OnSelected() override;
    void OnDeselected() override;
    void OnDisable() override;

private:
    void ShowValue();
    std::string _text;
    int _characterLimit = 0;
    bool _focused = false;
    bool _selectRaised = false;
    Ref<Ui::Text> _textComponent;
    Ref<Ui::Text> _placeholder;
    UiEvent<std::string> _onValueChanged;
    UiEvent<std::string> _onSubmit;
    UiEvent<std::string> _onEndEdit;
    UiEvent<std::string> _onSelect;
    UiEvent<std::string> _onDeselect;
};

} // namespace Engine::Ui
