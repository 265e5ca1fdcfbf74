#include "engine/localization/LocalizedText.h"
#include "engine/localization/Localization.h"
#include "engine/localization/StringFormat.h"
#include "engine/ui/Text.h"

namespace Engine::L10n {

void LocalizedText::SetEntry(std::string tableName, std::string entryKey, std::vector<std::string> args) {
    table = std::move(tableName);
    key = std::move(entryKey);
    arguments = std::move(args);
    Refresh();
}

void LocalizedText::Refresh() {
    auto* text = GameObject().GetComponent<Ui::Text>();
    if (!text || key.empty()) return;
    std::string value = Localization::GetString(table, key);
    if (!arguments.empty())
        if (auto formatted = StringFormat::TryFormat(value, arguments)) value = *formatted;
    text->SetText(value);
}

void LocalizedText::OnEnable() {
    Refresh();
    _subscription = Localization::SelectedLocaleChanged().Add(*this, [this](const Locale&) { Refresh(); });
}

void LocalizedText::OnDisable() {
    Localization::SelectedLocaleChanged().Remove(_subscription);
}

} // namespace Engine::L10n
