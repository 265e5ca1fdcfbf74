/*
 * Opens the account popups and routes their button clicks towards the one-time-code popup. Three
 * controllers share one pattern: Open instantiates a view from the template, keeps it in
 * _viewInstance and calls its Init, which binds the buttons back to controller methods. The login
 * and register choosers hold no code controller of their own; they look up
 * OptionsAccountController in the scene and call it, and it hands an entry type and an operation
 * to OpenOTP. A missing template, button or controller turns the step into a no-op.
 */
#include "account/OptionsAccountController.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"

using Engine::Ref;

namespace {
// Gives null when the Ref holds no view, as before the first Open, so callers must check the
// result.
template <class View>
BasePopup* BaseOf(const Ref<View>& view) {
    auto* v = view.Get();
    return v ? v->GameObject().template GetComponent<BasePopup>() : nullptr;
}

// Handler first, then the click sound.
template <class Controller>
void BindThenClick(const Ref<Engine::Ui::Button>& button, const Ref<Controller>& controller,
                   void (Controller::*handler)()) {
    if (auto* b = button.Get())
        b->OnClick().AddListener([controller, handler] {
            // The controller is resolved at click time, not at binding time; if it is gone, the
            // click still plays its sound.
            if (auto* c = controller.Get()) (c->*handler)();
            AudioManager::Click();
        });
}

// The click sound, then the handler.
template <class Controller>
void BindAfterClick(const Ref<Engine::Ui::Button>& button, const Ref<Controller>& controller,
                    void (Controller::*handler)()) {
    // An unassigned button is skipped, so a view may lack one of its buttons.
    if (auto* b = button.Get())
        b->OnClick().AddListener([controller, handler] {
            AudioManager::Click();
            if (auto* c = controller.Get()) (c->*handler)();
        });
}
} // namespace

// ---- account choice ----

void OptionsAccountView::Init(OptionsAccountController& controller) {
    // Must come before the binds: they copy _controller into their listeners, and an empty Ref
    // there would leave clicks with nothing but the sound.
    _controller = controller;
    BindThenClick(loginBtn, _controller, &OptionsAccountController::OpenLogin);
    BindThenClick(registerBtn, _controller, &OptionsAccountController::OpenRegister);
}

// Each call creates a new view and points _viewInstance at it, so GetBase answers for the latest
// one.
void OptionsAccountController::Open() {
    if (!viewTemplate) return;
    auto& view = Engine::Instantiate<OptionsAccountView>(viewTemplate);
    _viewInstance = view;
    view.Init(*this);
}

BasePopup* OptionsAccountController::GetBase() const {
    return BaseOf(_viewInstance);
}

// Leaves the choice popup open; the login chooser is opened in addition to it.
void OptionsAccountController::OpenLogin() {
    if (auto* c = loginController.Get()) c->Open();
}

void OptionsAccountController::OpenRegister() {
    if (auto* c = registerController.Get()) c->Open();
}

// The single way to the code popup. The four methods below only fix the pair of arguments, for
// example PhoneNumber with Login.
void OptionsAccountController::OpenOTP(EntryType entryType,
                                       OptionsAccountOTPController::Operation operation) {
    if (auto* c = otpController.Get()) c->Open(entryType, operation);
}

void OptionsAccountController::OpenLoginWithPhoneNumber() {
    OpenOTP(EntryType::PhoneNumber, OptionsAccountOTPController::Operation::Login);
}
void OptionsAccountController::OpenLoginWithEmail() {
    OpenOTP(EntryType::Gmail, OptionsAccountOTPController::Operation::Login);
}
void OptionsAccountController::OpenRegisterWithPhoneNumber() {
    OpenOTP(EntryType::PhoneNumber, OptionsAccountOTPController::Operation::Register);
}
void OptionsAccountController::OpenRegisterWithEmail() {
    OpenOTP(EntryType::Gmail, OptionsAccountOTPController::Operation::Register);
}

// ---- sign-in choice ----

void OptionsAccountLoginView::Init(OptionsAccountLoginController& controller) {
    _controller = controller;
    BindAfterClick(loginWithPhoneNumber, _controller, &OptionsAccountLoginController::LoginWithPhoneNumber);
    BindAfterClick(loginWithEmail, _controller, &OptionsAccountLoginController::LoginWithEmail);
}

void OptionsAccountLoginController::Open() {
    // Looked up again on each Open. If the scene has none, the Ref stays empty and the two buttons
    // do nothing beyond the click sound.
    _accountController = Engine::Scenes::FindFirst<OptionsAccountController>();
    if (!viewTemplate) return;
    auto& view = Engine::Instantiate<OptionsAccountLoginView>(viewTemplate);
    _viewInstance = view;
    view.Init(*this);
}

BasePopup* OptionsAccountLoginController::GetBase() const {
    return BaseOf(_viewInstance);
}

// Goes through the account controller, which owns the reference to the code popup: this call ends
// in OpenOTP with PhoneNumber and Login.
void OptionsAccountLoginController::LoginWithPhoneNumber() {
    if (auto* c = _accountController.Get()) c->OpenLoginWithPhoneNumber();
}

void OptionsAccountLoginController::LoginWithEmail() {
    if (auto* c = _accountController.Get()) c->OpenLoginWithEmail();
}

// ---- attach choice ----

void OptionsAccountRegisterView::Init(OptionsAccountRegisterController& controller) {
    _controller = controller;
    BindAfterClick(registerWithPhoneNumber, _controller,
                   &OptionsAccountRegisterController::RegisterWithPhoneNumber);
    BindAfterClick(registerWithEmail, _controller, &OptionsAccountRegisterController::RegisterWithEmail);
}

void OptionsAccountRegisterController::Open() {
    // Same lookup as in the login chooser; the register buttons depend on it to reach the code
    // popup.
    _accountController = Engine::Scenes::FindFirst<OptionsAccountController>();
    if (!viewTemplate) return;
    auto& view = Engine::Instantiate<OptionsAccountRegisterView>(viewTemplate);
    _viewInstance = view;
    view.Init(*this);
}

BasePopup* OptionsAccountRegisterController::GetBase() const {
    return BaseOf(_viewInstance);
}

void OptionsAccountRegisterController::RegisterWithPhoneNumber() {
    if (auto* c = _accountController.Get()) c->OpenRegisterWithPhoneNumber();
}

void OptionsAccountRegisterController::RegisterWithEmail() {
    if (auto* c = _accountController.Get()) c->OpenRegisterWithEmail();
}
