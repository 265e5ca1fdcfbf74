#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine::Ui {
class Text;
}

namespace Engine::L10n {

// Keeps the Text of its object showing a table entry in the selected language: rewritten whenever it is
// enabled and whenever the language changes.
class LocalizedText : public Behaviour {
public:
    std::string table;
    std::string key;
    std::vector<std::string> arguments;

    void SetEntry(std::string tableName, std::string entryKey, std::vector<std::string> args = {});
    // A text the code builds from entries (with numbers, units, names): shown now and built again at every
    // change of language, until something else writes the Text. It replaces the entry, if any.
    void SetBuilder(std::function<std::string()> build);
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

private:
    Subscription _subscription;
    std::function<std::string()> _build;
    std::string _built; // what the builder wrote last
};

// Shows build() on the text and keeps it in the selected language (LocalizedText::SetBuilder). The builder
// outlives the caller: it captures values or references that check their target.
void ShowLocalized(Ui::Text& text, std::function<std::string()> build);

} // namespace Engine::L10n
