/*
 * Binds a text to a table entry through the LocalizedText component on the same object, added on
 * first use and reused afterwards.
 */
#include "foundation/LocalizedTexts.h"
#include "engine/localization/LocalizedText.h"
#include "engine/ui/Text.h"

namespace LocalizedTexts {

void Show(Engine::Ui::Text& text, const std::string& table, const std::string& key) {
    auto* entry = text.GameObject().GetComponent<Engine::L10n::LocalizedText>();
    if (!entry) entry = &text.GameObject().AddComponent<Engine::L10n::LocalizedText>();
    entry->SetEntry(table, key);
}

// A text that never had the component does not get one here.
void Clear(Engine::Ui::Text& text) {
    if (auto* entry = text.GameObject().GetComponent<Engine::L10n::LocalizedText>()) entry->SetEntry("", "");
    text.SetText("");
}

} // namespace LocalizedTexts
