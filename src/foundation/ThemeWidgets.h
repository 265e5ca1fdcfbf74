#pragma once
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "foundation/ThemeSO.h"

#include <memory>
#include <vector>

namespace Engine::Ui {
class Image;
class Text;
class Button;
} // namespace Engine::Ui

namespace Game::Theme {

// Colours its images with one panel colour of the current theme, now and whenever the theme changes.
class ThemeUI : public Engine::Component {
public:
    ThemeUIEnum selectedTheme = ThemeUIEnum::One;
    std::vector<Engine::Ref<Engine::Ui::Image>> affectOn;
    // Take the alpha from the theme too; otherwise each image keeps its own.
    bool affectAlpha = true;

    void ApplyTheme(const std::shared_ptr<const ThemeSO>& theme);
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Subscription _subscription;
};

// Colours its texts with one text colour of the current theme, now and whenever the theme changes.
class ThemeFont : public Engine::Component {
public:
    ThemeFontEnum selectedFont = ThemeFontEnum::One;
    std::vector<Engine::Ref<Engine::Ui::Text>> affectOn;
    // Take the alpha from the theme too; otherwise each text keeps its own.
    bool affectAlpha = true;

    void ApplyTheme(const std::shared_ptr<const ThemeSO>& theme);
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Subscription _subscription;
};

// A button that steps to the next theme and shows the current theme's icon.
class ChangeThemeBtn : public Engine::Component {
public:
    Engine::Ref<Engine::Ui::Image> themeIcon;

    void ChangeTheme();
    void Start() override;
    void OnDestroy() override;

private:
    void ShowIcon(const std::shared_ptr<const ThemeSO>& theme);

    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Subscription _subscription;
};

} // namespace Game::Theme
