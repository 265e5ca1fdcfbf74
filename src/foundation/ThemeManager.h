#pragma once
#include "engine/core/Event.h"
#include "engine/remote/AssetReference.h"
#include "foundation/Singleton.h"
#include "foundation/ThemeSO.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Theme {

// A reference to a remotely delivered ThemeSO.
class AssetReferenceTheme : public Engine::Remote::AssetReference {
public:
    using AssetReference::AssetReference;
};

// Loads the themes, keeps the chosen one and tells the themed widgets when it changes. Switched off by
// IS_ACTIVE: while it is false nothing is loaded, no theme is current, selecting and stepping do nothing
// and the saved choice is neither read nor written.
class ThemeManager : public Singleton<ThemeManager> {
public:
    static constexpr bool IS_ACTIVE = false;
    static constexpr const char* THEME_PREFS = "settings_theme";

    std::vector<AssetReferenceTheme> themes;
    std::string defaultThemeId;

    // In the order their loads completed.
    const std::vector<std::shared_ptr<const ThemeSO>>& LoadedThemes() const { return _loadedThemes; }
    // Null while none is chosen.
    const std::shared_ptr<const ThemeSO>& CurrentTheme() const { return _currentTheme; }
    bool IsThemesLoaded() const { return isThemesLoaded; }

    // Makes the loaded theme with this id current and saves the choice; nothing before the loading ends.
    void SelectTheme(const std::string& id);
    // Selects the theme after the current one, wrapping round.
    void NextTheme();
    bool IsSelectedTheme(const std::shared_ptr<const ThemeSO>& theme) const;
    Engine::Event<std::shared_ptr<const ThemeSO>>& OnThemeChanged() { return _onThemeChanged; }

    void Start() override;

protected:
    // The switch as this manager reads it.
    virtual bool IsActive() const { return IS_ACTIVE; }

private:
    Engine::Routine LoadThemes();
    void OnThemeLoaded(const std::shared_ptr<const ThemeSO>& theme);
    void OnThemeFailed();
    void CheckLoadingDone();
    void OnFinishLoadingThemes();

    std::vector<std::shared_ptr<const ThemeSO>> _loadedThemes;
    std::shared_ptr<const ThemeSO> _currentTheme;
    bool isThemesLoaded = false;
    size_t _requested = 0;
    size_t _answered = 0;
    Engine::Event<std::shared_ptr<const ThemeSO>> _onThemeChanged;
};

} // namespace Game::Theme
