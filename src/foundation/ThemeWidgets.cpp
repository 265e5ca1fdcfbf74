/*
 * Recolours images and texts from the current theme and runs the button that switches it. Each
 * colour widget applies the current theme in Start and then repaints on the manager's change event
 * until OnDestroy removes the subscription. A click on the button only asks the manager for the
 * next theme; its icon is set from the change event. Without a ThemeManager the widgets keep the
 * look they have.
 */
#include "foundation/ThemeWidgets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/ThemeManager.h"

namespace Game::Theme {

namespace {
template <class Graphic>
void Paint(const std::vector<Engine::Ref<Graphic>>& targets, Engine::Color colour, bool affectAlpha) {
    for (const auto& target : targets)
        if (Graphic* graphic = target.Get()) {
            // A fresh copy per target, because the kept alpha differs between graphics: with
            // affectAlpha off, an image at alpha 0.3 stays at 0.3 whatever the theme's alpha is.
            Engine::Color painted = colour;
            if (!affectAlpha) painted.a = graphic->Color().a;
            graphic->SetColor(painted);
        }
}

// Applies the current theme and follows its changes; the subscription ends with the widget.
template <class Widget>
Engine::Subscription Follow(Widget& widget) {
    if (!ThemeManager::HasInstance()) return {};
    auto& manager = ThemeManager::Instance();
    widget.ApplyTheme(manager.CurrentTheme());
    // The handler holds a plain reference to the widget, so it must be removed before the widget
    // is gone.
    return manager.OnThemeChanged().Add(
        widget, [&widget](const std::shared_ptr<const ThemeSO>& theme) { widget.ApplyTheme(theme); });
}

void Unfollow(Engine::Subscription subscription) {
    // An empty subscription, as Follow returns without a manager, is skipped here.
    if (subscription && ThemeManager::HasInstance())
        ThemeManager::Instance().OnThemeChanged().Remove(subscription);
}
} // namespace

void ThemeUI::ApplyTheme(const std::shared_ptr<const ThemeSO>& theme) {
    if (theme) Paint(affectOn, theme->GetUIColor(selectedTheme), affectAlpha);
}
void ThemeUI::Start() {
    _subscription = Follow(*this);
}
void ThemeUI::OnDestroy() {
    Unfollow(_subscription);
}

void ThemeFont::ApplyTheme(const std::shared_ptr<const ThemeSO>& theme) {
    if (theme) Paint(affectOn, theme->GetFontColor(selectedFont), affectAlpha);
}
void ThemeFont::Start() {
    _subscription = Follow(*this);
}
void ThemeFont::OnDestroy() {
    Unfollow(_subscription);
}

void ChangeThemeBtn::ChangeTheme() {
    if (ThemeManager::HasInstance()) ThemeManager::Instance().NextTheme();
}

void ChangeThemeBtn::Start() {
    _btn = GetComponent<Engine::Ui::Button>();
    if (Engine::Ui::Button* button = _btn.Get()) {
        button->OnClick().AddListener(*this, [this] { ChangeTheme(); });
        button->OnClick().AddListener(*this, [] { AudioManager::Click(); });
    }
    // The click listeners are already in place, so the button still clicks without a manager.
    if (!ThemeManager::HasInstance()) return;
    auto& manager = ThemeManager::Instance();
    _subscription = manager.OnThemeChanged().Add(
        *this, [this](const std::shared_ptr<const ThemeSO>& theme) { ShowIcon(theme); });
    ShowIcon(manager.CurrentTheme());
}

void ChangeThemeBtn::OnDestroy() {
    Unfollow(_subscription);
}

void ChangeThemeBtn::ShowIcon(const std::shared_ptr<const ThemeSO>& theme) {
    if (!theme) return;
    if (Engine::Ui::Image* icon = themeIcon.Get()) icon->SetSprite(theme->GetIcon());
}

} // namespace Game::Theme
