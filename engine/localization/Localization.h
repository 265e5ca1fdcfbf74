#pragma once
#include "engine/assets/Assets.h"
#include "engine/core/Event.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "engine/localization/Locale.h"

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine::L10n {

namespace Detail {
template <class T>
std::string ToArgument(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(value));
    else
        return fmt::format("{}", value);
}
} // namespace Detail

// Texts and assets per locale.
//
// String tables are "strings/<Table>.json" in the assets folder, asset tables "asset-tables/<Table>.json";
// both map each key to its value per locale code:
//
//   {"KEY": {"fa": "...", "en": "..."}}
//
// where an asset table's values are asset paths. A look-up takes the selected locale's value, else the "en"
// value, else (for texts) the key itself; each key that falls back is reported once per locale as a
// warning. The selected locale is never saved: each run starts by the start-up rule.
class Localization {
public:
    // "fa" (فارسی), then "en" (English).
    static const std::vector<Locale>& AvailableLocales();
    // Chosen by SelectStartupLocale(no setting) on first use when nothing selected it before.
    static const Locale& SelectedLocale();
    // Selects a locale by code; an unknown code is refused with a warning (false). SelectedLocaleChanged is
    // raised inside the call when the locale really changes, and not otherwise.
    static bool SetSelectedLocale(std::string_view code);
    static Event<Locale>& SelectedLocaleChanged();

    // The start-up rule: the setting when it names an available locale (a bad one is warned about), else
    // the system locale (LC_ALL, else LANG; "fa_IR.UTF-8" counts as "fa") when it is available, else the
    // first available locale.
    static std::string ResolveStartupLocale(const std::optional<std::string>& setting, std::string_view lcAll,
                                            std::string_view lang);
    // Applies the start-up rule with the process's environment.
    static void SelectStartupLocale(const std::optional<std::string>& setting);

    // The text of `key` in `table`, with "{0}", "{1}", ... replaced by the arguments in order ("{{" and
    // "}}" give braces). Without arguments the text is returned as written. A bad pattern is returned as it
    // is, with a warning. Never throws.
    template <class... Args>
    static std::string GetString(std::string_view table, std::string_view key, const Args&... args) {
        return Lookup(table, key, SelectedLocale().Code, {Detail::ToArgument(args)...});
    }
    // Like GetString for the locale selected now; completes in a later turn of the main-thread queue.
    template <class... Args>
    static Task<std::string> GetStringAsync(std::string table, std::string key, const Args&... args) {
        TaskCompletionSource<std::string> done;
        MainThread::Post([done, table = std::move(table), key = std::move(key),
                          locale = SelectedLocale().Code,
                          values = std::vector<std::string>{Detail::ToArgument(args)...}]() mutable {
            done.SetResult(Lookup(table, key, locale, values));
        });
        return done.GetTask();
    }

    // The asset that `table` names for `key`, loaded through Assets::Load<T>; null (with a warning) when
    // the table has no path for the key. Throws AssetError when the path cannot be loaded as a T.
    template <class T>
    static std::shared_ptr<const T> GetAsset(std::string_view table, std::string_view key) {
        auto path = AssetPath(table, key, SelectedLocale().Code);
        if (!path) return nullptr;
        return Resources::Assets::Load<T>(*path);
    }
    // Like GetAsset for the locale selected now; completes in a later turn of the main-thread queue, and
    // faults with the AssetError when the asset cannot be loaded.
    template <class T>
    static Task<std::shared_ptr<const T>> GetAssetAsync(std::string table, std::string key) {
        TaskCompletionSource<std::shared_ptr<const T>> done;
        MainThread::Post(
            [done, table = std::move(table), key = std::move(key), locale = SelectedLocale().Code]() mutable {
                try {
                    auto path = AssetPath(table, key, locale);
                    done.SetResult(path ? Resources::Assets::Load<T>(*path) : nullptr);
                } catch (...) {
                    done.SetException(std::current_exception());
                }
            });
        return done.GetTask();
    }

    // Forgets the selected locale, the warnings given, and the handlers of SelectedLocaleChanged.
    static void Reset();

private:
    static std::string Lookup(std::string_view table, std::string_view key, const std::string& locale,
                              const std::vector<std::string>& args) noexcept;
    static std::optional<std::string> AssetPath(std::string_view table, std::string_view key,
                                                const std::string& locale);
};

} // namespace Engine::L10n
