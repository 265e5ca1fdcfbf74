/*
 * Writes a localised text to the Ui::Text on the same object, either from a table entry or from a
 * builder function; setting one drops the other. Refresh rewrites it, and while the component is
 * enabled the locale event calls Refresh.
 */
#include "engine/localization/LocalizedText.h"
#include "engine/localization/Localization.h"
#include "engine/localization/StringFormat.h"
#include "engine/ui/Text.h"

namespace Engine::L10n {

void LocalizedText::SetEntry(std::string tableName, std::string entryKey, std::vector<std::string> args) {
    table = std::move(tableName);
    key = std::move(entryKey);
    arguments = std::move(args);
    _build = nullptr;
    Refresh();
}

void LocalizedText::SetBuilder(std::function<std::string()> build) {
    // With the key empty, Refresh has no old entry to bring back once the builder is dropped.
    key.clear();
    arguments.clear();
    _build = std::move(build);
    _built.clear();
    if (auto* text = GameObject().GetComponent<Ui::Text>()) {
        _built = _build ? _build() : std::string();
        text->SetText(_built);
    }
}

void LocalizedText::Refresh() {
    auto* text = GameObject().GetComponent<Ui::Text>();
    if (!text) return;
    if (_build) {
        const auto& runs = text->Runs();
        // The Text still counts as the builder's while it holds one markup run equal to the last
        // build.
        const bool untouched = runs.size() == 1 && runs.front().isMarkup && runs.front().text == _built;
        if (!untouched) {
            _build = nullptr; // the text shows something else now
            return;
        }
        _built = _build();
        text->SetText(_built);
        return;
    }
    if (key.empty()) return;
    std::string value = Localization::GetString(table, key);
    if (!arguments.empty())
        if (auto formatted = StringFormat::TryFormat(value, arguments)) value = *formatted;
    text->SetText(value);
}

void LocalizedText::OnEnable() {
    // Catches up with a locale change missed while disabled.
    Refresh();
    _subscription = Localization::SelectedLocaleChanged().Add(*this, [this](const Locale&) { Refresh(); });
}

void LocalizedText::OnDisable() {
    Localization::SelectedLocaleChanged().Remove(_subscription);
}

void ShowLocalized(Ui::Text& text, std::function<std::string()> build) {
    auto* localized = text.GameObject().GetComponent<LocalizedText>();
    if (!localized) localized = &text.GameObject().AddComponent<LocalizedText>();
    // Enabled before the builder is set, so the builder's text is written last.
    localized->SetEnabled(true);
    localized->SetBuilder(std::move(build));
}

} // namespace Engine::L10n
