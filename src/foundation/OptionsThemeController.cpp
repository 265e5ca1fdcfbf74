/*
 * Builds the theme popup and keeps its check marks in step with the selected theme. OpenTheme
 * creates the view, and Init passes the loaded themes and SelectTheme to RebuildOptionRows. A
 * row's click hands its theme to the callback, SelectTheme gives the theme's id to ThemeManager,
 * and the manager's change event makes the rows recompute their marks. Each use of the manager is
 * preceded by an existence test, so without one the list is empty and no row is marked.
 */
#include "foundation/OptionsThemeController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/OptionRows.h"
#include "foundation/ThemeManager.h"

using Engine::Ref;
using Game::Theme::ThemeManager;
using Theme = OptionThemeItemView::Theme;

// ---- row ----

void OptionThemeItemView::Setup(const Theme& theme, std::function<void(const Theme&)> onSelect) {
    _theme = theme;
    _btn = GetComponent<Engine::Ui::Button>();
    if (_theme) {
        // The name comes through a callback, so the lambda holds a Ref to the title and checks it
        // when it runs, instead of relying on a raw pointer.
        Ref<Engine::Ui::Text> title = titleText;
        _theme->GetThemeNameLocalized(
            [title](const std::string& name) {
                if (auto* t = title.Get()) t->SetText(name);
            },
            Engine::OwnerToken(*this));
    }
    if (ThemeManager::HasInstance()) {
        auto& manager = ThemeManager::Instance();
        // Dropping the earlier subscription first keeps the row at one theme listener if Setup
        // runs again.
        manager.OnThemeChanged().Remove(_themeSubscription);
        _themeSubscription = manager.OnThemeChanged().Add(*this, [this](const Theme&) { OnThemeChanged(); });
    }
    // The event reports later changes only, so the initial mark is set here.
    OnThemeChanged();
    if (auto* btn = _btn.Get())
        btn->OnClick().AddListener(*this, [this, onSelect = std::move(onSelect)] {
            if (onSelect) onSelect(_theme);
            AudioManager::Click();
        });
}

void OptionThemeItemView::OnThemeChanged() {
    const bool selected = ThemeManager::HasInstance() && ThemeManager::Instance().IsSelectedTheme(_theme);
    if (auto* mark = checkmark.Get()) mark->SetActive(selected);
}

void OptionThemeItemView::OnDestroy() {
    if (ThemeManager::HasInstance()) ThemeManager::Instance().OnThemeChanged().Remove(_themeSubscription);
}

// ---- list ----

void OptionsThemeView::Init(OptionsThemeController& controller, const std::vector<Theme>& themes) {
    RebuildOptionRows(themesHolder.Get(), itemTemplate, themes, _currentInstances, controller,
                      &OptionsThemeController::SelectTheme);
}

// ---- controller ----

BasePopup* OptionsThemeController::GetBase() const {
    return PopupOf(_viewInstance);
}

void OptionsThemeController::OpenTheme() {
    // A popup that is already closing does not block: a new one is created and takes its place in
    // _viewInstance.
    if (BasePopup* base = GetBase(); base && !base->IsClosing()) return;
    if (!viewTemplate) return;
    auto& view = Engine::Instantiate<OptionsThemeView>(viewTemplate);
    _viewInstance = view;
    view.Init(*this, GetAvailableThemes());
}

std::vector<Theme> OptionsThemeController::GetAvailableThemes() const {
    if (!ThemeManager::HasInstance()) return {};
    return ThemeManager::Instance().LoadedThemes();
}

void OptionsThemeController::SelectTheme(const Theme& theme) {
    if (theme && ThemeManager::HasInstance()) ThemeManager::Instance().SelectTheme(theme->GetId());
}

void OptionsThemeController::CloseTheme() {
    if (BasePopup* base = GetBase()) base->Close();
    // Forgotten at once, so the next OpenTheme does not look at the popup that was just told to
    // close.
    _viewInstance.Reset();
}
