/*
 * Opens the options popup and routes its buttons to the controllers of the popups behind them.
 * OpenOptions creates the view, stores it and calls Init, which ties each button to a member
 * function of the controller; these functions forward to the controller held in the matching
 * reference. A reference that resolves to null turns its step into a no-op, so a partly wired
 * scene still works for the rest.
 */
#include "foundation/OptionsMainController.h"
#include "account/OptionsAccountController.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"
#include "foundation/OptionsLanguageController.h"
#include "foundation/OptionsPrivacyPolicyController.h"
#include "foundation/OptionsThemeController.h"

using Engine::Ref;

void OptionsMainView::Init(OptionsMainController& controller) {
    Ref<OptionsMainController> owner(controller);
    auto bind = [&owner](const Ref<Engine::Ui::Button>& button, void (OptionsMainController::*handler)()) {
        auto* b = button.Get();
        if (!b) return;
        b->OnClick().AddListener([] { AudioManager::Click(); });
        // The Ref is captured by value and resolved at click time, so a click that comes after the
        // controller is gone does nothing.
        b->OnClick().AddListener([owner, handler] {
            if (auto* c = owner.Get()) (c->*handler)();
        });
    };
    bind(accountBtn, &OptionsMainController::OpenAccounts);
    bind(langaugeBtn, &OptionsMainController::OpenLanguage);
    bind(themeBtn, &OptionsMainController::OpenTheme);
    bind(privacyPolicyBtn, &OptionsMainController::OpenPrivacyPolicy);
    bind(developersBtn, &OptionsMainController::OpenDevelopers);
}

void OptionsMainController::OpenOptions() {
    if (!viewTemplate) return;
    auto& view = Engine::Instantiate<OptionsMainView>(viewTemplate);
    // Replaces the reference to any earlier view, so GetBase and CloseOptions reach only the
    // newest popup.
    _viewInstance = view;
    view.Init(*this);
}

void OptionsMainController::CloseOptions() {
    if (BasePopup* base = GetBase()) base->Close();
}

BasePopup* OptionsMainController::GetBase() const {
    return PopupOf(_viewInstance);
}

void OptionsMainController::OpenAccounts() {
    if (auto* c = accountController.Get()) c->Open();
}

void OptionsMainController::OpenLanguage() {
    if (auto* c = languageController.Get()) c->Open();
}

void OptionsMainController::OpenTheme() {
    if (auto* c = themeController.Get()) c->OpenTheme();
}

void OptionsMainController::OpenPrivacyPolicy() {
    if (auto* c = privacyPolicyController.Get()) c->Open();
}

void OptionsMainController::OpenDevelopers() {
    if (auto* c = developersController.Get()) c->Open();
}
