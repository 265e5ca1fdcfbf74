/*
 * Declares the theme popup: a controller that opens it and applies a choice, a view that holds the
 * rows, and one row per theme. Themes pass between them as shared pointers to const, so the parts
 * share the same objects without being able to change them.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "foundation/BasePopup.h"
#include "foundation/ThemeSO.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine::Ui {
class Button;
class Text;
} // namespace Engine::Ui

class OptionsThemeController;

// One theme of the theme list; its check mark follows the selected theme.
class OptionThemeItemView : public Engine::Behaviour {
public:
    using Theme = std::shared_ptr<const Game::Theme::ThemeSO>;

    Engine::Ref<Engine::Ui::Text> titleText;
    Engine::Ref<Engine::SceneObject> checkmark;

    void Setup(const Theme& theme, std::function<void(const Theme&)> onSelect);
    void OnThemeChanged();

    void OnDestroy() override;

private:
    Engine::Ref<Engine::Ui::Button> _btn;
    // Shares ownership, so the theme lives at least as long as the row. It may be null, in which
    // case Setup requests no name.
    Theme _theme;
    // Identifies the row's listener on the theme manager; Setup renews it and OnDestroy uses it to
    // unsubscribe.
    Engine::Subscription _themeSubscription;
};

// The list of the loaded themes.
class OptionsThemeView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> themesHolder;
    Engine::Template itemTemplate;

    void Init(OptionsThemeController& controller, const std::vector<OptionThemeItemView::Theme>& themes);
    const std::vector<Engine::Ref<OptionThemeItemView>>& Rows() const { return _currentInstances; }

private:
    std::vector<Engine::Ref<OptionThemeItemView>> _currentInstances;
};

class OptionsThemeController : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template viewTemplate;

    // Does nothing while the theme popup is open.
    void OpenTheme();
    // Returns a list of its own, which is empty when no theme manager exists.
    std::vector<OptionThemeItemView::Theme> GetAvailableThemes() const;
    void SelectTheme(const OptionThemeItemView::Theme& theme);
    void CloseTheme();

    int Priority() const override { return 1; }
    std::string Id() const override { return "OPTIONS_THEME"; }
    BasePopup* GetBase() const override;

private:
    // Also decides whether OpenTheme may open: the popup behind it has to be absent or closing.
    Engine::Ref<OptionsThemeView> _viewInstance;
};
