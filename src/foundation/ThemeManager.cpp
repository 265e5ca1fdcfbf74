/*
 * Requests all configured themes once the remote asset manager is ready, collects the answers, and
 * then restores the saved theme or falls back to the default. Success and failure callbacks both
 * count towards the end of loading, and selection is refused until then. Each change of theme is
 * announced through one event.
 */
#include "foundation/ThemeManager.h"
#include "foundation/Log.h"
#include "foundation/RemoteAssetsManager.h"
#include "foundation/SaveManager.h"

#include <algorithm>

namespace Game::Theme {

void ThemeManager::Start() {
    // A duplicate manager never registers, so it must not load the themes a second time.
    if (!IsActive() || !IsRegistered()) return;
    StartRoutine(LoadThemes());
}

Engine::Routine ThemeManager::LoadThemes() {
    // the cache refuses requests until the platform has initialised
    co_await Engine::WaitUntil{[] {
        RemoteAssetsManager* remote = RemoteAssetsManager::Instance();
        return remote && remote->IsInitialized();
    }};
    // The parser has to be known before the first theme is requested below.
    ThemeSO::RegisterAssetType();
    RemoteAssetsManager* remote = RemoteAssetsManager::Instance();
    if (!remote) co_return;
    const std::vector<AssetReferenceTheme> references = themes;
    // Set before any request goes out, so an answer that arrives during the loop cannot be taken
    // for the last one.
    _requested = references.size();
    // Answers may come after this manager is destroyed; the callbacks then do nothing.
    Engine::Ref<ThemeManager> self(*this);
    for (const auto& reference : references)
        remote->GetAsset<ThemeSO>(
            reference,
            [self](const std::shared_ptr<const ThemeSO>& theme) {
                if (ThemeManager* manager = self.Get()) manager->OnThemeLoaded(theme);
            },
            [self] {
                if (ThemeManager* manager = self.Get()) manager->OnThemeFailed();
            });
}

void ThemeManager::OnThemeLoaded(const std::shared_ptr<const ThemeSO>& theme) {
    _loadedThemes.push_back(theme);
    ++_answered;
    CheckLoadingDone();
}

void ThemeManager::OnThemeFailed() {
    Logger::Log::Error("TheneManager:: LoadThemes:: loading themes failed!");
    // A failure counts as an answer: with three themes requested and one failing, the count still
    // reaches 3 and loading ends with two themes.
    ++_answered;
    CheckLoadingDone();
}

// The loading ends once every theme has been answered; the themes that failed are left out.
void ThemeManager::CheckLoadingDone() {
    if (!isThemesLoaded && _requested > 0 && _answered == _requested) OnFinishLoadingThemes();
}

void ThemeManager::OnFinishLoadingThemes() {
    // Must come before the fallback below, because SelectTheme returns at once while this is
    // false.
    isThemesLoaded = true;
    std::shared_ptr<const ThemeSO> saved;
    if (SaveManager::HasKey(THEME_PREFS)) {
        const std::string id = SaveManager::Get<std::string>(THEME_PREFS);
        auto it = std::find_if(_loadedThemes.begin(), _loadedThemes.end(),
                               [&](const auto& theme) { return theme->GetId() == id; });
        if (it != _loadedThemes.end()) saved = *it;
    }
    if (!saved) {
        Logger::Log::Info("ThemeManager:: LoadLastTheme:: no saved theme found. selecting default theme...");
        SelectTheme(defaultThemeId);
        return;
    }
    // Set directly rather than through SelectTheme, as the id is already in the save and needs no
    // new write.
    _currentTheme = saved;
    _onThemeChanged.Raise(_currentTheme);
}

void ThemeManager::SelectTheme(const std::string& id) {
    if (!isThemesLoaded) return;
    auto it = std::find_if(_loadedThemes.begin(), _loadedThemes.end(),
                           [&](const auto& theme) { return theme->GetId() == id; });
    if (it == _loadedThemes.end()) {
        Logger::Log::Error("ThemeManager:: SelectTheme:: no theme with entered id (" + id + ") found!");
        return;
    }
    _currentTheme = *it;
    SaveManager::Set<std::string>(THEME_PREFS, _currentTheme->GetId());
    _onThemeChanged.Raise(_currentTheme);
}

void ThemeManager::NextTheme() {
    if (_loadedThemes.empty()) return;
    auto it = std::find(_loadedThemes.begin(), _loadedThemes.end(), _currentTheme);
    // A current theme that is not in the list, or none at all, gives -1, so the next is 0, the
    // first. With three themes, position 2 gives 3 % 3 = 0 and wraps round. The empty check above
    // keeps the modulo from dividing by zero.
    const long position = it == _loadedThemes.end() ? -1 : static_cast<long>(it - _loadedThemes.begin());
    const auto next = static_cast<size_t>(position + 1) % _loadedThemes.size();
    SelectTheme(_loadedThemes[next]->GetId());
}

bool ThemeManager::IsSelectedTheme(const std::shared_ptr<const ThemeSO>& theme) const {
    // Compares the shared object, not the id. A null theme is never selected, even while no theme
    // is current.
    return theme && theme == _currentTheme;
}

} // namespace Game::Theme
