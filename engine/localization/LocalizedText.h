#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <string>
#include <vector>

namespace Engine::L10n {

// Keeps the Text of its object showing a table entry in the selected language: rewritten whenever it is
// enabled and whenever the language changes.
class LocalizedText : public Behaviour {
public:
    std::string table;
    std::string key;
    std::vector<std::string> arguments;

    void SetEntry(std::string tableName, std::string entryKey, std::vector<std::string> args = {});
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

private:
    Subscription _subscription;
};

} // namespace Engine::L10n
