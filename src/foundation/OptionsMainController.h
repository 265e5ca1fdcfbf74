/*
 * Declares the options popup's view and the controller behind its buttons. The view carries just
 * the button references and receives the controller through Init. The controller holds the view
 * template, the view it created last and a reference to the controller of each further popup.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "foundation/BasePopup.h"

namespace Engine::Ui {
class Button;
}

class OptionsMainController;
// These classes appear below only as Ref arguments, so a declaration is enough here; a source file
// that calls through such a Ref has to include the full header.
class OptionsThemeController;
class OptionsLanguageController;
class OptionsAccountController;
class OptionsPrivacyPolicyController;
class OptionsDevelopersController;

// The options popup: account, language, theme, privacy policy and developers.
class OptionsMainView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Button> accountBtn, langaugeBtn, themeBtn, privacyPolicyBtn, developersBtn;
    void Init(OptionsMainController& controller);
};

class OptionsMainController : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template viewTemplate;
    Engine::Ref<OptionsThemeController> themeController;
    Engine::Ref<OptionsLanguageController> languageController;
    Engine::Ref<OptionsAccountController> accountController;
    Engine::Ref<OptionsPrivacyPolicyController> privacyPolicyController;
    Engine::Ref<OptionsDevelopersController> developersController;

    // Each call opens a new popup.
    void OpenOptions();
    void CloseOptions();
    void OpenAccounts();
    void OpenLanguage();
    void OpenTheme();
    void OpenPrivacyPolicy();
    void OpenDevelopers();

    int Priority() const override { return 1; }
    std::string Id() const override { return "OPTIONS_MAIN"; }
    BasePopup* GetBase() const override;

private:
    Engine::Ref<OptionsMainView> _viewInstance;
};
