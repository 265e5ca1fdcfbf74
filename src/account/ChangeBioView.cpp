/*
 * Fills the bio editor, counts its characters and decides when submit may be pressed. The counter
 * follows the field's change event, while the button state is worked out again in Update. Submit
 * passes the trimmed text to the controller, which closes the popup on success; cancel closes it
 * directly.
 */
#include "account/ChangeBioView.h"
#include "account/ChangeBioController.h"
#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/BasePopup.h"

#include <fmt/format.h>

namespace {
// Counts code points, not bytes: "é" stored as two UTF-8 bytes counts as 1.
int Length(const std::string& text) {
    return static_cast<int>(Engine::Text::Utf8::CodePointCount(text));
}
} // namespace

void ChangeBioView::Init(ChangeBioController& controller, const std::string& exstingValue) {
    _controller = Engine::Ref<ChangeBioController>(controller);
    if (auto* field = bioField.Get()) {
        field->SetTextWithoutNotify(exstingValue);
        field->SetCharacterLimit(MaxBioLength);
        field->OnValueChanged().AddListener(*this, [this](const std::string&) { RefreshCounter(); });
    }
    // Needed because SetTextWithoutNotify raised no change event for the initial text.
    RefreshCounter();
    if (auto* t = resultText.Get()) t->SetText("");

    if (auto* submit = submitBtn.Get()) {
        submit->OnClick().AddListener(*this, [this] {
            if (auto* c = _controller.Get()) c->SubmitBio(GetBioText());
        });
        submit->OnClick().AddListener([] { AudioManager::Click(); });
    }
    if (auto* cancel = cancelBtn.Get()) {
        cancel->OnClick().AddListener(*this, [this] {
            if (auto* popup = GetComponent<BasePopup>()) popup->Close();
        });
        cancel->OnClick().AddListener([] { AudioManager::Click(); });
    }
}

std::string ChangeBioView::GetBioText() const {
    auto* field = bioField.Get();
    return field ? Engine::Text::Unicode::Trim(field->Text()) : std::string();
}

// Counts the raw text, blanks at the ends included, whereas Update judges the trimmed text: "ab "
// shows 3/150 but is checked as 2.
void ChangeBioView::RefreshCounter() {
    auto* field = bioField.Get();
    if (auto* t = characterLimitText.Get())
        t->SetText(fmt::format("{0}/{1}", field ? Length(field->Text()) : 0, MaxBioLength));
}

void ChangeBioView::Update() {
    // A bio of blanks alone trims to length 0, which keeps submit disabled.
    const int length = Length(GetBioText());
    if (auto* submit = submitBtn.Get()) submit->SetInteractable(length >= 1 && length <= MaxBioLength);
}
