/*
 * Declares the language popup in three parts: a controller that opens it, a view that holds the
 * rows, and one row per locale. The view's Init takes the controller together with the locales,
 * and a row reports a choice through the callback passed to its Setup. Locales travel by const
 * reference, while views and rows are held through Engine::Ref.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/localization/Locale.h"
#include "foundation/BasePopup.h"

#include <functional>
#include <vector>

namespace Engine::Ui {
class Button;
class Text;
} // namespace Engine::Ui

class OptionsLanguageController;

// One locale of the language list; its check mark follows the selected locale.
class OptionsLanguageItemView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> titleText;
    Engine::Ref<Engine::SceneObject> checkmark;

    void Setup(const Engine::L10n::Locale& locale, std::function<void(const Engine::L10n::Locale&)> onSelect);
    void OnChangeLocale();
    // The reference points into this row, so copy the locale if it has to outlast the row.
    const Engine::L10n::Locale& GetLocale() const { return _locale; }

    void OnDestroy() override;

private:
    Engine::Ref<Engine::Ui::Button> _btn;
    // Held by value, so the row does not depend on the list given to Init staying alive.
    Engine::L10n::Locale _locale;
    // A member rather than a local of Setup, so the subscription is still at hand in OnDestroy.
    Engine::Subscription _localeSubscription;
};

// The list of the locales the app offers.
class OptionsLanguageView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> languagesHolder;
    Engine::Template itemTemplate;

    void Init(OptionsLanguageController& controller, const std::vector<Engine::L10n::Locale>& locales);
    const std::vector<Engine::Ref<OptionsLanguageItemView>>& Rows() const { return _currentInstances; }

private:
    std::vector<Engine::Ref<OptionsLanguageItemView>> _currentInstances;
};

class OptionsLanguageController : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template viewTemplate;

    // Does nothing while the language popup is open.
    void Open();
    void SelectLanguage(const Engine::L10n::Locale& locale);

    int Priority() const override { return 1; }
    std::string Id() const override { return "OPTIONS_LANGAUGE"; }
    BasePopup* GetBase() const override;

private:
    Engine::Ref<OptionsLanguageView> _viewInstance;
};
