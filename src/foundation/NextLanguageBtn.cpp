/*
 * Each click plays the click sound and selects the locale that follows the current one, found by
 * comparing codes.
 */
#include "foundation/NextLanguageBtn.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"

using Engine::L10n::Localization;

void NextLanguageBtn::Start() {
    _btn = GetComponent<Engine::Ui::Button>();
    if (auto* btn = _btn.Get()) {
        btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
        btn->OnClick().AddListener(*this, [this] { ChangeLanguage(); });
    }
}

void NextLanguageBtn::ChangeLanguage() {
    const auto& locales = Localization::AvailableLocales();
    // An empty list must leave here, because the remainder below would divide by zero.
    if (locales.empty()) return;
    // a selected locale that is not offered counts as the one before the first
    int index = -1;
    for (size_t i = 0; i < locales.size(); ++i)
        if (locales[i].Code == Localization::SelectedLocale().Code) index = static_cast<int>(i);
    // With three locales, index 2 gives 3 % 3 = 0, the first again, and -1 gives 0 as well.
    const auto next = static_cast<size_t>(index + 1) % locales.size();
    Localization::SetSelectedLocale(locales[next].Code);
}
