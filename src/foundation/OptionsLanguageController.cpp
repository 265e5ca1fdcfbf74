/*
 * Shows a popup with one row per available locale and applies the one clicked. The controller
 * creates the view, the view builds the rows, and a click comes back through the row's callback to
 * SelectLanguage. The check marks are not set by that path: each row listens for the locale change
 * and updates its own.
 */
#include "foundation/OptionsLanguageController.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/OptionRows.h"

using Engine::Ref;
using Engine::L10n::Locale;
using Engine::L10n::Localization;

// ---- row ----

void OptionsLanguageItemView::Setup(const Locale& locale, std::function<void(const Locale&)> onSelect) {
    _locale = locale;
    _btn = GetComponent<Engine::Ui::Button>();
    if (auto* title = titleText.Get()) title->SetText(locale.DisplayName);
    // Removing the old subscription first keeps a row that is set up again from being notified
    // twice.
    Localization::SelectedLocaleChanged().Remove(_localeSubscription);
    _localeSubscription =
        Localization::SelectedLocaleChanged().Add(*this, [this](const Locale&) { OnChangeLocale(); });
    // The event reports later changes only, so the first state of the mark is set by hand.
    OnChangeLocale();
    if (auto* btn = _btn.Get())
        btn->OnClick().AddListener(*this, [this, onSelect = std::move(onSelect)] {
            if (onSelect) onSelect(_locale);
            AudioManager::Click();
        });
}

// Compares codes, so the same handler sets the mark on the new row and clears it on the old one.
void OptionsLanguageItemView::OnChangeLocale() {
    if (auto* mark = checkmark.Get()) mark->SetActive(Localization::SelectedLocale().Code == _locale.Code);
}

// Ends the subscription together with the row whose handler it calls.
void OptionsLanguageItemView::OnDestroy() {
    Localization::SelectedLocaleChanged().Remove(_localeSubscription);
}

// ---- list ----

void OptionsLanguageView::Init(OptionsLanguageController& controller, const std::vector<Locale>& locales) {
    RebuildOptionRows(languagesHolder.Get(), itemTemplate, locales, _currentInstances, controller,
                      &OptionsLanguageController::SelectLanguage);
}

// ---- controller ----

BasePopup* OptionsLanguageController::GetBase() const {
    return PopupOf(_viewInstance);
}

void OptionsLanguageController::Open() {
    // a popup that is closing counts as gone
    if (BasePopup* base = GetBase(); base && !base->IsClosing()) return;
    if (!viewTemplate) return;
    auto& view = Engine::Instantiate<OptionsLanguageView>(viewTemplate);
    // Remembered so that the next Open can find this popup and not create a second one.
    _viewInstance = view;
    view.Init(*this, Localization::AvailableLocales());
}

void OptionsLanguageController::SelectLanguage(const Locale& locale) {
    Localization::SetSelectedLocale(locale.Code);
}
