/*
 * Runs the user-name popup: it filters what is typed, shows the length and price, and enables
 * submit when the name fits the limits. Each edit goes through FilterTyped, which cleans the text
 * and remembers blanks trimmed from its end, and the result is written back to the field. _shown
 * and _heldBlanks carry that state from one edit to the next. Init must run first, as it sets the
 * limits and attaches the listeners.
 */
#include "account/ChangeIDView.h"
#include "account/ChangeIDController.h"
#include "account/WealthManager.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizedText.h"
#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/BasePopup.h"
#include "shop/UserPropertiesController.h"

#include <fmt/format.h>

namespace {
// An allow-list: what isn't named here is dropped, such as the underscore, emoji and accented
// Latin letters.
bool IsAllowed(char32_t c) {
    if (Engine::Text::Unicode::IsWhiteSpace(c)) return true;
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return true;
    if (c >= 0x0600 && c <= 0x06FF) return true;
    switch (c) {
    case U'(':
    case U')':
    case U'.':
    case U'!':
    case U'@':
    case U'#':
    case U'$':
    case U'%':
    case U'^':
    case U'&':
    case U'*':
    case U'+':
    case U'=':
    case U'-':
    case U',':
        return true;
    default:
        return false;
    }
}

int32_t Length(const std::string& text) {
    return static_cast<int32_t>(Engine::Text::Utf8::CodePointCount(text));
}
} // namespace

// Copies the allowed characters as their original bytes, one code point at a time, and skips
// invalid sequences. " ab_c " keeps " abc " and returns "abc".
std::string ChangeIDView::Filter(const std::string& text) {
    std::string kept;
    for (size_t pos = 0; pos < text.size();) {
        const auto unit = Engine::Text::Utf8::DecodeAt(text, pos);
        // A zero-length unit would leave pos where it is and loop forever.
        if (unit.length == 0) break;
        if (unit.valid && IsAllowed(unit.codePoint)) kept.append(text, pos, unit.length);
        pos += unit.length;
    }
    return Engine::Text::Unicode::Trim(kept);
}

// Trimming at each edit would make it impossible to type a space between words, so end blanks are
// held and put back later. From "ab", a space gives the value "ab ": the field returns to "ab" and
// one blank is held. Typing c then gives "abc", which becomes "ab c". The blank is dropped if
// restoring it would exceed the maximum: 12 characters plus 1 held do not fit a limit of 12.
std::string ChangeIDView::FilterTyped(const std::string& value) {
    if (value == _shown) return value; // the filter's own write
    std::string text = Filter(value);
    // A word typed after the held blanks: they were blanks between words.
    if (!_heldBlanks.empty() && !_shown.empty() && text.size() > _shown.size() && text.starts_with(_shown) &&
        Length(text) + Length(_heldBlanks) <= _maxIdLength) {
        // If the added part already starts with a blank, as when "ab" becomes "ab c" by pasting,
        // inserting the held ones would double the gap.
        const auto next = Engine::Text::Utf8::DecodeAt(text, _shown.size());
        if (!Engine::Text::Unicode::IsWhiteSpace(next.codePoint))
            text = _shown + _heldBlanks + text.substr(_shown.size());
    }
    // the blanks at the end of what was typed, held back from the field (added to those held when only
    // blanks were typed)
    const std::string untrimmed = Engine::Text::Unicode::TrimStart(value);
    // The start is trimmed first, so a value made only of blanks leaves none to hold.
    const std::string withoutEnd = Engine::Text::Unicode::TrimEnd(untrimmed);
    const std::string blanks = untrimmed.substr(withoutEnd.size());
    // Two separate taps of space after "ab" both arrive as "ab ", because the field was reset in
    // between; adding them up holds two blanks. When the text itself changed, older blanks no
    // longer belong at its end and are replaced.
    if (text.empty())
        _heldBlanks.clear();
    else if (text == _shown && value.starts_with(_shown))
        _heldBlanks += blanks;
    else
        _heldBlanks = blanks;
    _shown = text;
    return text;
}

void ChangeIDView::Init(ChangeIDController& controller, const std::string& existingValue) {
    _controller = Engine::Ref<ChangeIDController>(controller);
    _isVIP = Game::Shop::UserPropertiesController::HasInstance() &&
             Game::Shop::UserPropertiesController::Instance().HasSubscription();
    // VIP names take 3 to 15 characters, others 6 to 12. Set before the field limit and the
    // counter below, which both read the maximum.
    _minIdLength = _isVIP ? 3 : 6;
    _maxIdLength = _isVIP ? 15 : 12;

    auto* field = newIdField.Get();
    if (field) {
        field->SetTextWithoutNotify(existingValue);
        // Seeds the filter state, so the first edit is compared with the name already in the
        // field.
        _shown = existingValue;
        field->SetCharacterLimit(_maxIdLength);
        field->OnValueChanged().AddListener(*this, [this](const std::string& value) {
            // FilterTyped stores its result in _shown before this write, so a change event raised
            // by the write returns unchanged at its first check.
            if (auto* f = newIdField.Get()) f->SetText(FilterTyped(value));
            RefreshCounter();
        });
    }
    RefreshCounter();
    SetResultText("");

    if (auto* submit = submitBtn.Get()) {
        submit->OnClick().AddListener(*this, [this] {
            if (auto* c = _controller.Get()) c->SubmitNewId(GetNewId());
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

void ChangeIDView::SetCost(int32_t price) {
    auto* t = costText.Get();
    if (!t) return;
    // The callback captures the price by value and builds the whole line itself, so it needs
    // nothing from this view. A price of 0 reads as the localised FREE.
    Engine::L10n::ShowLocalized(*t, [price] {
        const std::string value = price == 0 ? Engine::L10n::Localization::GetString("Shared", "FREE")
                                             : WealthManager::GetCoinCostEmojied(price);
        return Engine::L10n::Localization::GetString("Shared", "COST") + ": " + value;
    });
}

std::string ChangeIDView::GetNewId() const {
    auto* field = newIdField.Get();
    return field ? Engine::Text::Unicode::Trim(field->Text()) : std::string();
}

void ChangeIDView::SetResultText(const std::string& text) {
    if (auto* t = resultText.Get()) t->SetText(text);
}

void ChangeIDView::RefreshCounter() {
    auto* field = newIdField.Get();
    if (auto* t = characterLimitText.Get())
        t->SetText(fmt::format("{0}/{1}", field ? Length(field->Text()) : 0, _maxIdLength));
}

void ChangeIDView::Update() {
    // Measures the trimmed name in code points: "Sam" has 3, which a VIP may submit and another
    // player may not.
    const int32_t length = Length(GetNewId());
    if (auto* submit = submitBtn.Get())
        submit->SetInteractable(length >= _minIdLength && length <= _maxIdLength);
}
