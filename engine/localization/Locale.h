#pragma once
#include <string>

namespace Engine::L10n {

// A locale the app can show: its code ("fa", "en") and its name as written in itself.
struct Locale {
    std::string Code;
    std::string DisplayName;
    friend bool operator==(const Locale&, const Locale&) = default;
};

} // namespace Engine::L10n
