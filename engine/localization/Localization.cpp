/*
 * Turns a table name and a key into a text or an asset path for one locale, and keeps the selected
 * locale. Both look-ups take the same path: LoadTable gives the parsed table, Find picks the
 * locale's value or the fallback's, and FirstMiss decides whether a miss is reported. The
 * selection, its event and the record of past warnings share the one state behind S(), which has
 * no lock, so calls must not overlap between threads.
 */
#include "engine/localization/Localization.h"
#include "engine/core/Console.h"
#include "engine/localization/StringFormat.h"

#include <cstdlib>
#include <map>
#include <set>

namespace Engine::L10n {
namespace {
// key -> locale code -> value
struct Table {
    // The transparent std::less<> lets find take a string_view or a C string without building a
    // std::string.
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> entries;
};

struct LocalizationState {
    std::optional<size_t> selected;
    Event<Locale> changed;
    std::set<std::string> warned;       // "<folder>/<table>/<key>/<locale>" already reported
    std::set<std::string> brokenTables; // table files already reported as unusable
};
LocalizationState& S() {
    static LocalizationState s;
    return s;
}

constexpr const char* FallbackCode = "en";

// The match is exact and case-sensitive: "en" gives 1, "EN" and "en_US" give nothing.
std::optional<size_t> IndexOf(std::string_view code) {
    const auto& all = Localization::AvailableLocales();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].Code == code) return i;
    return std::nullopt;
}

void Select(size_t index) {
    auto& s = S();
    if (s.selected == index) return;
    const bool wasSelected = s.selected.has_value();
    s.selected = index;
    // Raised after the index is stored, so handlers that read SelectedLocale get the new locale.
    // The first selection is silent: from none to 1 raises nothing, from 1 to 0 raises "fa".
    if (wasSelected) s.changed.Raise(Localization::AvailableLocales()[index]);
}

// "fa_IR.UTF-8", "fa-IR", "fa@calendar" -> "fa"
std::string LanguageOf(std::string_view systemLocale) {
    // Without a separator find_first_of gives npos and the whole string is kept: "C" ends up as
    // "c", which matches no locale.
    std::string language(systemLocale.substr(0, systemLocale.find_first_of("_.@-")));
    for (char& c : language)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return language;
}

Table ParseTable(const std::string& path, const nlohmann::ordered_json& json) {
    if (!json.is_object()) throw std::runtime_error("the table must be a JSON object");
    Table table;
    for (const auto& [key, entry] : json.items()) {
        // A bad entry costs only itself, while a bad root above throws and makes LoadTable reject
        // the whole table.
        if (!entry.is_object()) {
            Console::Warning("Localization:: " + path + ":: entry " + key + " is not an object; skipped");
            continue;
        }
        auto& values = table.entries[key];
        for (const auto& [locale, value] : entry.items())
            if (value.is_string()) values.emplace(locale, value.get<std::string>());
    }
    return table;
}

// The table, or null (reported once) when its file is missing or malformed.
std::shared_ptr<const Table> LoadTable(std::string_view folder, std::string_view name) {
    const std::string path = std::string(folder) + "/" + std::string(name) + ".json";
    // Checked before loading, so a table that failed once is neither read nor reported again until
    // Reset.
    if (S().brokenTables.count(path)) return nullptr;
    try {
        return Resources::Assets::LoadWith<Table>(
            path, "localisation table", [&path](const auto& json) { return ParseTable(path, json); });
    } catch (const std::exception& e) {
        S().brokenTables.insert(path);
        Console::Warning(std::string("Localization:: table ") + std::string(name) +
                         " is unusable: " + e.what());
        return nullptr;
    }
}

struct Found {
    // Points into the table, so it is valid only while the caller holds the table's shared_ptr.
    const std::string* value = nullptr;
    bool fellBack = false;
};

// The selected locale's value, else the fallback locale's.
Found Find(const Table* table, std::string_view key, const std::string& locale) {
    if (!table) return {};
    auto entry = table->entries.find(key);
    if (entry == table->entries.end()) return {};
    if (auto v = entry->second.find(locale); v != entry->second.end()) return {&v->second, false};
    if (auto v = entry->second.find(FallbackCode); v != entry->second.end()) return {&v->second, true};
    return {};
}

// True the first time a key of a table misses in a locale.
bool FirstMiss(std::string_view folder, std::string_view table, std::string_view key,
               const std::string& locale) {
    // The folder keeps a text and an asset with the same table and key apart, as in
    // "strings/Menu/START/fa".
    std::string id = std::string(folder) + "/" + std::string(table) + "/" + std::string(key) + "/" + locale;
    return S().warned.insert(std::move(id)).second;
}
} // namespace

const std::vector<Locale>& Localization::AvailableLocales() {
    // The order matters: the first entry is the last resort of ResolveStartupLocale, and the
    // selection is stored as a position in this list.
    static const std::vector<Locale> all{{"fa", "\u0641\u0627\u0631\u0633\u06cc"}, {"en", "English"}};
    return all;
}

const Locale& Localization::SelectedLocale() {
    if (!S().selected) SelectStartupLocale(std::nullopt);
    return AvailableLocales()[*S().selected];
}

bool Localization::SetSelectedLocale(std::string_view code) {
    auto index = IndexOf(code);
    if (!index) {
        Console::Warning("Localization:: SetSelectedLocale:: unknown locale " + std::string(code));
        return false;
    }
    // Settles the start-up locale first, so that Select has something to compare with: if that is
    // "fa", a first call with "en" raises the event and one with "fa" does not.
    if (!S().selected) SelectStartupLocale(std::nullopt);
    Select(*index);
    return true;
}

Event<Locale>& Localization::SelectedLocaleChanged() {
    return S().changed;
}

std::string Localization::ResolveStartupLocale(const std::optional<std::string>& setting,
                                               std::string_view lcAll, std::string_view lang) {
    if (setting) {
        if (IndexOf(*setting)) return *setting;
        Console::Warning("Localization:: unknown locale setting " + *setting + "; using the system locale");
    }
    // A non-empty LC_ALL hides LANG even when it names no available locale: "C" with LANG "fa_IR"
    // gives "c", which falls through to the first locale.
    std::string system = LanguageOf(!lcAll.empty() ? lcAll : lang);
    if (IndexOf(system)) return system;
    return AvailableLocales().front().Code;
}

void Localization::SelectStartupLocale(const std::optional<std::string>& setting) {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string_view(v ? v : "");
    };
    // The dereference relies on ResolveStartupLocale returning only codes from AvailableLocales.
    // Called over an existing selection, this raises the event if the locale differs.
    Select(*IndexOf(ResolveStartupLocale(setting, env("LC_ALL"), env("LANG"))));
}

std::string Localization::Lookup(std::string_view table, std::string_view key, const std::string& locale,
                                 const std::vector<std::string>& args) noexcept {
    try {
        auto loaded = LoadTable("strings", table);
        Found found = Find(loaded.get(), key, locale);
        const std::string where = std::string(table) + "/" + std::string(key);
        if (!found.value) {
            if (FirstMiss("strings", table, key, locale))
                Console::Warning("Localization:: GetString:: no text for " + where + "; showing the key");
            return std::string(key);
        }
        if (found.fellBack && FirstMiss("strings", table, key, locale))
            Console::Warning("Localization:: GetString:: no " + locale + " text for " + where +
                             "; showing the " + FallbackCode + " text");
        if (args.empty()) return *found.value;
        if (auto formatted = StringFormat::TryFormat(*found.value, args)) return *formatted;
        Console::Warning("Localization:: GetString:: bad format pattern in " + where + ": " + *found.value);
        return *found.value;
    } catch (...) {
        return std::string(key);
    }
}

// Unlike Lookup it lets exceptions out, and it has no substitute for a missing value: the caller
// gets nullopt.
std::optional<std::string> Localization::AssetPath(std::string_view table, std::string_view key,
                                                   const std::string& locale) {
    auto loaded = LoadTable("asset-tables", table);
    Found found = Find(loaded.get(), key, locale);
    const std::string where = std::string(table) + "/" + std::string(key);
    if (!found.value) {
        if (FirstMiss("asset-tables", table, key, locale))
            Console::Warning("Localization:: GetAsset:: no asset for " + where);
        return std::nullopt;
    }
    if (found.fellBack && FirstMiss("asset-tables", table, key, locale))
        Console::Warning("Localization:: GetAsset:: no " + locale + " asset for " + where + "; using the " +
                         FallbackCode + " one");
    return *found.value;
}

void Localization::Reset() {
    auto& s = S();
    // With no selection left, the next one applies silently; clearing brokenTables below lets
    // failed tables be tried again.
    s.selected.reset();
    s.changed.Clear();
    s.warned.clear();
    s.brokenTables.clear();
}

} // namespace Engine::L10n
