/*
 * Builds a controller object for each options popup under one "options" object and links them. The
 * main controller gets the account, language, theme, privacy policy and developers controllers,
 * and the account controller gets login, register and one-time code, so the popups form a tree
 * with main at the top. The template names passed here are the ones that RegisterOptionsTemplates
 * registers.
 */
#include "account/OptionsAccountController.h"
#include "account/OptionsAccountOTPController.h"
#include "engine/core/Scenes.h"
#include "foundation/OptionsLanguageController.h"
#include "foundation/OptionsMainController.h"
#include "foundation/OptionsPrivacyPolicyController.h"
#include "foundation/OptionsThemeController.h"
#include "scenes/MenuScene.h"

namespace Builders {

namespace {
using Engine::SceneObject;

// Makes a child object with a T on it and gives it its popup template. The requires test picks the
// field at compile time: viewTemplate when T has one, otherwise view. A T with neither does not
// compile.
template <class T>
T& Controller(SceneObject& parent, const std::string& name, const std::string& templateName) {
    auto& controller = SceneObject::Create(name, &parent).AddComponent<T>();
    if constexpr (requires { controller.viewTemplate; })
        controller.viewTemplate = Engine::Templates::Get(templateName);
    else
        controller.view = Engine::Templates::Get(templateName);
    return controller;
}
} // namespace

// The options popups' controllers; the profile screen opens the main one.
void BuildMenuOptions(SceneObject& menuRoot) {
    auto& options = SceneObject::Create("options", &menuRoot);

    // Built ahead of the main controller, which takes a reference to it below.
    auto& account = Controller<OptionsAccountController>(options, "accountController", "OptionsAccountView");
    account.loginController =
        Controller<OptionsAccountLoginController>(options, "loginController", "OptionsAccountLoginView");
    account.registerController = Controller<OptionsAccountRegisterController>(options, "registerController",
                                                                              "OptionsAccountRegisterView");
    account.otpController =
        Controller<OptionsAccountOTPController>(options, "otpController", "OptionsAccountOTPView");

    auto& main = Controller<OptionsMainController>(options, "optionsMainController", "OptionsMainView");
    main.accountController = account;
    main.languageController =
        Controller<OptionsLanguageController>(options, "languageController", "OptionsLanguageView");
    main.themeController = Controller<OptionsThemeController>(options, "themeController", "OptionsThemeView");
    main.privacyPolicyController = Controller<OptionsPrivacyPolicyController>(
        options, "privacyPolicyController", "OptionsPrivacyPolicyView");
    main.developersController =
        Controller<OptionsDevelopersController>(options, "developersController", "OptionsDevelopersView");
}

} // namespace Builders
