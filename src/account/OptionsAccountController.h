/*
 * Declares three popup controllers and their views for choosing how to sign in or what to attach.
 * Each view holds its buttons and a reference to its controller, and each controller holds the
 * template and the view created from it. OptionsAccountController is the hub: it refers to both
 * choosers and to the code popup, while the choosers refer back to it.
 */
#pragma once
#include "account/LoginController.h"
#include "account/OptionsAccountOTPController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "foundation/BasePopup.h"

namespace Engine::Ui {
class Button;
}

// Declared ahead because the views name their controllers before those classes are defined, and
// the hub names the two choosers.
class OptionsAccountController;
class OptionsAccountLoginController;
class OptionsAccountRegisterController;

// The choice between signing in to another account and attaching a phone number or e-mail address.
class OptionsAccountView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Button> loginBtn, registerBtn;
    void Init(OptionsAccountController& controller);

private:
    // Set by Init, which must run before the buttons can reach the controller.
    Engine::Ref<OptionsAccountController> _controller;
};

class OptionsAccountController : public Engine::Behaviour, public IPopupController {
public:
    // Without a template Open returns early and no popup appears.
    Engine::Template viewTemplate;
    Engine::Ref<OptionsAccountLoginController> loginController;
    Engine::Ref<OptionsAccountRegisterController> registerController;
    // Used by OpenOTP alone; the choosers reach the code popup through the public methods below.
    Engine::Ref<OptionsAccountOTPController> otpController;

    void Open();
    void OpenLogin();
    void OpenRegister();
    void OpenLoginWithPhoneNumber();
    void OpenLoginWithEmail();
    void OpenRegisterWithPhoneNumber();
    void OpenRegisterWithEmail();

    int Priority() const override { return 1; }
    std::string Id() const override { return "OPTIONS_ACCOUNT"; }
    // Null while no view exists, so users of IPopupController have to allow for that.
    BasePopup* GetBase() const override;

private:
    // Private, so outside callers pick one of the four fixed combinations instead of passing their
    // own pair.
    void OpenOTP(EntryType entryType, OptionsAccountOTPController::Operation operation);
    // The view made by the latest Open; GetBase reads the popup component from it.
    Engine::Ref<OptionsAccountView> _viewInstance;
};

// Signing in to another account: by phone number or by e-mail.
class OptionsAccountLoginView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Button> loginWithPhoneNumber, loginWithEmail;
    void Init(OptionsAccountLoginController& controller);

private:
    Engine::Ref<OptionsAccountLoginController> _controller;
};

class OptionsAccountLoginController : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template viewTemplate;

    void Open();
    void LoginWithPhoneNumber();
    void LoginWithEmail();

    int Priority() const override { return 1; }
    std::string Id() const override { return "OPTIONS_ACCOUNT_LOGIN"; }
    BasePopup* GetBase() const override;

private:
    Engine::Ref<OptionsAccountLoginView> _viewInstance;
    // Filled in by Open from the scene, not assigned from outside.
    Engine::Ref<OptionsAccountController> _accountController;
};

// Attaching a phone number or an e-mail address to the current account.
class OptionsAccountRegisterView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Button> registerWithPhoneNumber, registerWithEmail;
    void Init(OptionsAccountRegisterController& controller);

private:
    Engine::Ref<OptionsAccountRegisterController> _controller;
};

class OptionsAccountRegisterController : public Engine::Behaviour, public IPopupController {
public:
    Engine::Template viewTemplate;

    void Open();
    void RegisterWithPhoneNumber();
    void RegisterWithEmail();

    int Priority() const override { return 1; }
    std::string Id() const override { return "OPTIONS_ACCOUNT_REGISTER"; }
    BasePopup* GetBase() const override;

private:
    Engine::Ref<OptionsAccountRegisterView> _viewInstance;
    // Filled in by Open, as in the login chooser, and empty before that.
    Engine::Ref<OptionsAccountController> _accountController;
};
