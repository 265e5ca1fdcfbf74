/*
 * Runs the one-time-code popup from typing an entry to the success page. Open creates the view,
 * fixes the operation and entry type, and shows the entry page; a submitted entry goes to
 * RequestCode, and success leads to the code page, whose code goes to VerifyCode. Both requests
 * are coroutines that check IsCurrent after the wait, so an answer for a replaced popup is
 * dropped. _operation and _entryType choose the service call, the texts and the error keys, and
 * _currentEntry links the code request to its verification and to a resend.
 */
#include "account/OptionsAccountOTPController.h"
#include "account/AuthenticationService.h"
#include "account/UserProfileService.h"
#include "engine/core/Clock.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizedText.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/AudioManager.h"
#include "foundation/LocalizedTexts.h"
#include "foundation/OptionsPrivacyPolicyController.h"
#include "foundation/SceneLoader.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

#include <memory>

using Engine::Ref;
using Game::Network::NetworkClient;
namespace Auth = Game::Network::Rest::Services::Authentication;
namespace Rest = Game::Network::Rest;
using Operation = OptionsAccountOTPController::Operation;

namespace {
constexpr const char* OPTIONS_TABLE = "Options_UI";
constexpr const char* ERRORS_TABLE = "Errors";

// Like the two text helpers below, skips an unset reference, so callers can pass view fields
// without checking them.
void SetActive(const Ref<Engine::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

void ShowError(const Ref<Engine::Ui::Text>& text, const char* key) {
    if (auto* t = text.Get()) LocalizedTexts::Show(*t, ERRORS_TABLE, key);
}

void ClearText(const Ref<Engine::Ui::Text>& text) {
    if (auto* t = text.Get()) LocalizedTexts::Clear(*t);
}

// Replaces the run-time listeners of a button by the click sound and then the action.
void Rebind(const Ref<Engine::Ui::Button>& button, std::function<void()> action) {
    auto* b = button.Get();
    if (!b) return;
    // Needed because pages are bound more than once on the same view: a successful resend runs
    // OpenOTP again, and without the removal one click would then submit the code twice.
    b->OnClick().RemoveAllListeners();
    b->OnClick().AddListener([] { AudioManager::Click(); });
    b->OnClick().AddListener(std::move(action));
}

// None while the network root or its REST handler is missing; nothing is sent then.
std::shared_ptr<Rest::ServiceHandler> Handler() {
    if (!NetworkClient::HasInstance()) return nullptr;
    return NetworkClient::Instance().ServiceHandler();
}

// Picks one of four calls. Login asks the authentication service for a code, while Register asks
// the user profile service to update the phone number or e-mail address of the current account.
Engine::Task<Rest::Models::RequestResult<bool>> RequestCode(Operation operation, EntryType type,
                                                            const std::string& entry) {
    auto handler = Handler();
    // An already finished task with a default result, so the caller can await it in the same way
    // as a real request.
    if (!handler) return Engine::Tasks::FromResult(Rest::Models::RequestResult<bool>{});
    if (type == EntryType::PhoneNumber) {
        Auth::Models::RegisterPhoneNumberRequestParams body{entry};
        if (operation == Operation::Login)
            return handler->AuthenticationService().LoginWithPhoneNumberRequest(body);
        return handler->UserProfileService().UpdatePhoneNumberRequest(std::move(body));
    }
    Auth::Models::RegisterEmailRequestParams body{entry};
    if (operation == Operation::Login) return handler->AuthenticationService().LoginWithEmailRequest(body);
    return handler->UserProfileService().UpdateEmailRequest(std::move(body));
}

// Success and the error code of a verification, whichever call it was.
struct Verified {
    bool success = false;
    std::optional<std::string> errorCode;
};

// The strings are taken by value because this is a coroutine: its own copies must outlive the
// caller's while it waits.
Engine::Task<Verified> VerifyCode(Operation operation, EntryType type, std::string entry, std::string otp) {
    // The login and attach calls return different result types, so each has its own task variable.
    // The code below assigns just the one that the operation selects.
    Engine::Task<Rest::Models::RequestResult<bool>> attach;
    Engine::Task<Rest::Models::RequestResult<Auth::Models::OTPVerifyResponse>> login;
    auto handler = Handler();
    if (!handler) co_return Verified{};
    if (type == EntryType::PhoneNumber) {
        Auth::Models::RegisterPhoneNumberVerifyParams body{entry, otp};
        if (operation == Operation::Login)
            login = handler->AuthenticationService().LoginWithPhoneNumberVerify(body);
        else
            attach = handler->UserProfileService().UpdatePhoneNumberVerify(std::move(body));
    } else {
        Auth::Models::RegisterEmailVerifyParams body{entry, otp};
        if (operation == Operation::Login)
            login = handler->AuthenticationService().LoginWithEmailVerify(body);
        else
            attach = handler->UserProfileService().UpdateEmailVerify(std::move(body));
    }
    Verified out;
    // Must test the same condition as the assignments above, since the other task was never
    // started. Both results are then reduced to the success flag and error code that SubmitOTPFlow
    // needs.
    if (operation == Operation::Login) {
        auto result = co_await login;
        out = {result.Success, result.ErrorCode};
    } else {
        auto result = co_await attach;
        out = {result.Success, result.ErrorCode};
    }
    co_return out;
}
} // namespace

// ---- view ----

void OptionsAccountOTPView::Init(OptionsAccountOTPController& controller) {
    _controller = controller;
    // Locked until the change listener set in OpenEntry sees text that matches the expected entry
    // type.
    if (auto* submit = entrySubmit.Get()) submit->SetInteractable(false);
    for (auto& button : closeButton)
        Rebind(button, [view = Ref<OptionsAccountOTPView>(*this)] {
            if (auto* v = view.Get()) v->HidePrivacyPolicy();
        });
}

// Pages are exclusive by convention: OpenEntry, OpenOTP and OpenSuccess call this first and then
// show their own. OpenPrivacyPolicy does not, so the policy lies over the entry page.
void OptionsAccountOTPView::HidePages() {
    SetActive(entryPage, false);
    SetActive(policyPage, false);
    SetActive(otpPage, false);
    SetActive(successPage, false);
}

void OptionsAccountOTPView::HidePrivacyPolicy() {
    // The entry page was never hidden under the policy, so hiding this page alone brings the user
    // back to it with the typed text intact.
    SetActive(policyPage, false);
}

void OptionsAccountOTPView::Update() {
    auto* submit = otpSubmit.Get();
    auto* code = otpInputField.Get();
    // Counts code points rather than bytes, so digits of other scripts pass too: six Arabic-Indic
    // digits take 12 bytes in UTF-8 but count as 6. With five digits the button stays locked.
    if (submit && code)
        submit->SetInteractable(Engine::Text::Utf8::CodePointCount(code->Text()) == CODE_LENGTH);
    auto* ok = okButton.Get();
    auto* agreement = agreementToggle.Get();
    // The agreement toggle is read here on each update, so switching it off again locks the button
    // again.
    if (ok && agreement) ok->SetInteractable(agreement->IsOn());
}

// ---- controller ----

BasePopup* OptionsAccountOTPController::GetBase() const {
    auto* view = _viewInstance.Get();
    return view ? view->GameObject().GetComponent<BasePopup>() : nullptr;
}

// Used after a wait and in the code page's listeners. A second Open replaces _viewInstance, so a
// request started from the first view then fails this test and cannot change the new popup.
bool OptionsAccountOTPController::IsCurrent(const Ref<OptionsAccountOTPView>& view) const {
    return view && view == _viewInstance;
}

void OptionsAccountOTPController::Open(EntryType entryType, Operation operation) {
    if (!viewTemplate) return;
    auto& view = Engine::Instantiate<OptionsAccountOTPView>(viewTemplate);
    // The setters and OpenEntry below work on _viewInstance, so it has to be stored before they
    // run.
    _viewInstance = view;
    view.Init(*this);
    // Must precede OpenEntry, which reads _operation to decide whether the submit button leads to
    // the privacy policy first.
    SetOperation(operation);
    SetEntryType(entryType);
    Ref<OptionsAccountOTPController> self(*this);
    OpenEntry([self](std::string entry) {
        if (auto* c = self.Get()) c->OnSubmitEntry(std::move(entry));
    });
}

void OptionsAccountOTPController::Close() {
    if (BasePopup* base = GetBase()) base->Close();
}

void OptionsAccountOTPController::SetOperation(Operation operation) {
    _operation = operation;
    auto* view = _viewInstance.Get();
    if (!view) return;
    // The view keeps its own copy as a plain number, 0 for Login and 1 for Register.
    view->_operation = static_cast<int>(operation);
    // Both icons are switched off first, so the result does not depend on how the template left
    // them.
    SetActive(view->loginIcon, false);
    SetActive(view->registerIcon, false);
    SetActive(operation == Operation::Register ? view->registerIcon : view->loginIcon, true);
    if (auto* title = view->titleText.Get())
        LocalizedTexts::Show(*title, OPTIONS_TABLE,
                             operation == Operation::Register ? "REGISTER_ACCOUNT" : "LOGIN_ACCOUNT");
}

void OptionsAccountOTPController::SetEntryType(EntryType entryType) {
    // Stored even when there is no view; the entry listener later compares the typed text against
    // it.
    _entryType = entryType;
    auto* view = _viewInstance.Get();
    if (!view) return;
    if (auto* title = view->entryTitle.Get())
        LocalizedTexts::Show(*title, OPTIONS_TABLE,
                             entryType == EntryType::PhoneNumber ? "ENTER_PHONE_NUMBER" : "ENTER_EMAIL");
}

// The submit action is passed on rather than called here. Login runs it straight from the entry
// button, while Register carries it to the policy page and runs it from the OK button.
void OptionsAccountOTPController::OpenEntry(SubmitAction onSubmit) {
    auto* view = _viewInstance.Get();
    if (!view) return;
    view->HidePages();
    SetActive(view->entryPage, true);
    if (auto* field = view->entryInputField.Get()) field->SetText("");
    ClearText(view->entryErrorText);

    Ref<OptionsAccountOTPController> self(*this);
    Ref<OptionsAccountOTPView> viewRef(*view);
    if (_operation == Operation::Login) {
        // The text is read from the field at the click, so the action receives what is there then
        // and not what was there when the page opened.
        Rebind(view->entrySubmit, [viewRef, onSubmit] {
            auto* v = viewRef.Get();
            auto* field = v ? v->entryInputField.Get() : nullptr;
            if (field) onSubmit(field->Text());
        });
    } else {
        // Nothing is sent yet for Register: the code request waits until the user has agreed to
        // the policy.
        Rebind(view->entrySubmit, [self, onSubmit] {
            if (auto* c = self.Get()) c->OpenPrivacyPolicy(onSubmit);
        });
    }
    if (auto* field = view->entryInputField.Get()) {
        // Drops earlier change listeners, so only the one added below decides whether the button
        // is enabled.
        field->OnValueChanged().RemoveAllListeners();
        field->OnValueChanged().AddListener(*view, [self, viewRef](const std::string& text) {
            auto* c = self.Get();
            auto* v = viewRef.Get();
            if (!c || !v) return;
            EntryType type;
            // Classifies the text on each change. If the popup was opened for PhoneNumber, text
            // classed as Gmail keeps the button locked, and the other way round.
            LoginController::CheckLoginType(text, type);
            if (auto* submit = v->entrySubmit.Get()) submit->SetInteractable(type == c->_entryType);
        });
    }
}

void OptionsAccountOTPController::OpenPrivacyPolicy(SubmitAction onSubmit) {
    auto* view = _viewInstance.Get();
    if (!view) return;
    SetActive(view->policyPage, true);
    if (auto* text = view->privacyText.Get()) {
        auto policy = LoadMainText("PRIVACY_POLICY");
        // If the policy text cannot be loaded, the page shows an empty text instead of the one
        // from the template.
        text->SetText(policy ? policy->Text() : std::string());
    }
    // Consent is asked for anew each time the page opens; with the toggle off, the view's Update
    // locks the OK button.
    if (auto* agreement = view->agreementToggle.Get()) agreement->SetIsOn(false);
    Ref<OptionsAccountOTPView> viewRef(*view);
    // The entry field is still filled under the policy page, so the entry is read from there once
    // the user agrees.
    Rebind(view->okButton, [viewRef, onSubmit] {
        auto* v = viewRef.Get();
        auto* field = v ? v->entryInputField.Get() : nullptr;
        if (field) onSubmit(field->Text());
    });
}

// Shared by the first submit and by ResendOTP; without an open view no request is made.
void OptionsAccountOTPController::OnSubmitEntry(std::string entry) {
    auto* view = _viewInstance.Get();
    if (!view) return;
    Engine::StartFlow(*view, SubmitEntryFlow(Ref<OptionsAccountOTPController>(*this),
                                             Ref<OptionsAccountOTPView>(*view), std::move(entry)));
}

Engine::Task<> OptionsAccountOTPController::SubmitEntryFlow(Ref<OptionsAccountOTPController> self,
                                                            Ref<OptionsAccountOTPView> view,
                                                            std::string entry) {
    // Copied before the wait, so the answer is interpreted with the same operation that the
    // request was sent with.
    const Operation operation = self->_operation;
    const EntryType type = self->_entryType;
    // the entry goes out exactly as typed
    auto call = RequestCode(operation, type, entry);
    auto result = co_await call;
    // The controller is resolved again because it may have gone during the wait. IsCurrent also
    // proves that the view reference is set, which is why the view is used below without a null
    // check.
    auto* controller = self.Get();
    if (!controller || !controller->IsCurrent(view)) co_return;
    auto* v = view.Get();
    if (result.Success) {
        // Stored only after success, so verification and resend use an entry for which a code
        // request was accepted.
        controller->_currentEntry = entry;
        ClearText(v->entryErrorText);
        // Runs after a resend as well, where it shows the code page again and clears its error
        // text.
        controller->OpenOTP();
        // The wait starts when the answer arrives, not at the click, and a failed request does not
        // start it.
        controller->ResetResendOTPTimer();
        co_return;
    }
    // For Register the request came from the policy page, which covers the entry page where the
    // error text is shown.
    if (operation == Operation::Register) v->HidePrivacyPolicy();
    const auto& code = result.ErrorCode;
    // The two operations fail for opposite reasons: signing in needs an entry that exists,
    // attaching needs one that is not taken. Each known server code maps to its own text key.
    if (operation == Operation::Login) {
        if (code == "emailNotExists")
            ShowError(v->entryErrorText, "EMAIL_NOT_EXIST");
        else if (code == "phoneNumberNotExists")
            ShowError(v->entryErrorText, "PHONE_NUMBER_NOT_EXIST");
    } else {
        if (code == "emailAlreadyExists")
            ShowError(v->entryErrorText, "EMAIL_EXIST");
        else if (code == "phoneNumberAlreadyExists")
            ShowError(v->entryErrorText, "PHONE_NUMBER_EXIST");
    }
}

void OptionsAccountOTPController::OpenOTP() {
    auto* view = _viewInstance.Get();
    if (!view) return;
    view->HidePages();
    SetActive(view->otpPage, true);
    ClearText(view->otpErrorText);
    Ref<OptionsAccountOTPController> self(*this);
    Ref<OptionsAccountOTPView> viewRef(*view);
    Rebind(view->otpSubmit, [self, viewRef] {
        auto* c = self.Get();
        auto* v = viewRef.Get();
        auto* field = v ? v->otpInputField.Get() : nullptr;
        // The listener works only for the view it was bound to; once another popup has been
        // opened, a click on the old one sends nothing.
        if (c && field && c->IsCurrent(viewRef)) c->OnSubmitOTP(field->Text());
    });
    Rebind(view->resendBtn, [self, viewRef] {
        auto* c = self.Get();
        if (c && c->IsCurrent(viewRef)) c->ResendOTP();
    });
}

// Repeats the whole entry request with the stored entry, so success shows the code page again and
// restarts the wait.
void OptionsAccountOTPController::ResendOTP() {
    OnSubmitEntry(_currentEntry);
}

int64_t OptionsAccountOTPController::LocalNowMs() {
    // Shifts UTC by the local offset: 210 minutes, for example, add 12,600,000 ms. The deadline is
    // built on the same scale, so the two may be subtracted; do not mix either with plain UTC.
    return Engine::Clock::UtcNowMs() + static_cast<int64_t>(Engine::Clock::LocalOffsetMinutes()) * 60000;
}

void OptionsAccountOTPController::ResetResendOTPTimer() {
    _tryAgainAfter = LocalNowMs() + RESEND_WAIT_MS;
}

// False without a view or once the deadline has been reached, and also before the first request,
// when the deadline is 0.
bool OptionsAccountOTPController::WantsFrames() const {
    return _viewInstance.Get() && _tryAgainAfter > LocalNowMs();
}

void OptionsAccountOTPController::Update() {
    if (auto* view = _viewInstance.Get()) UpdateResendTimer(*view);
}

void OptionsAccountOTPController::UpdateResendTimer(OptionsAccountOTPView& view) {
    // Recomputed from the deadline on each update instead of counted down, so uneven frame times
    // do not add up to an error.
    const int64_t remainingMs = _tryAgainAfter - LocalNowMs();
    auto* resend = view.resendBtn.Get();
    auto* timer = view.resendTimer.Get();
    // Also covers the initial deadline of 0: the button is then usable and the timer hidden.
    if (remainingMs <= 0) {
        if (resend) resend->SetInteractable(true);
        if (timer) timer->GameObject().SetActive(false);
        return;
    }
    if (resend) resend->SetInteractable(false);
    if (timer) {
        timer->GameObject().SetActive(true);
        // the seconds part of the wait, cut to a whole number
        const int64_t seconds = (remainingMs / 1000) % 60;
        // With 19,999 ms left the number is 19, and in the last second it is 0. The wait of 20 s
        // stays below one minute, so the remainder by 60 is the full number of seconds; a wait of
        // 65 s would start at 5.
        Engine::L10n::ShowLocalized(*timer, [seconds] {
            return std::to_string(seconds) + Engine::L10n::Localization::GetString("Shared", "SECOND");
        });
    }
}

void OptionsAccountOTPController::OnSubmitOTP(std::string otp) {
    auto* view = _viewInstance.Get();
    if (!view) return;
    Engine::StartFlow(*view, SubmitOTPFlow(Ref<OptionsAccountOTPController>(*this),
                                           Ref<OptionsAccountOTPView>(*view), std::move(otp)));
}

Engine::Task<> OptionsAccountOTPController::SubmitOTPFlow(Ref<OptionsAccountOTPController> self,
                                                          Ref<OptionsAccountOTPView> view, std::string otp) {
    // Read before the wait for the same reason as in SubmitEntryFlow: the success branch must
    // match the request that was sent.
    const Operation operation = self->_operation;
    const EntryType type = self->_entryType;
    // the code goes out exactly as typed, with the entry the last code was sent to
    auto call = VerifyCode(operation, type, self->_currentEntry, std::move(otp));
    auto result = co_await call;
    auto* controller = self.Get();
    if (!controller || !controller->IsCurrent(view)) co_return;
    auto* v = view.Get();
    if (result.success) {
        ClearText(v->otpErrorText);
        if (operation == Operation::Login) {
            // The new account's token pair is saved: the socket and the menu start again with it. The back
            // key, which closes any popup, goes on the same way as the button.
            auto entered = std::make_shared<bool>(false);
            // This function is copied into both the OK button and the popup's close action. The
            // shared flag makes whichever runs second return at once; a bool captured by value
            // would exist separately in each copy, and the menu could be loaded twice.
            auto enter = [entered] {
                if (*entered) return;
                *entered = true;
                // The socket is reloaded before the menu load is requested, so that order has to
                // be kept.
                if (NetworkClient::HasInstance()) NetworkClient::Instance().ReloadSocket();
                if (SceneLoader::HasInstance()) SceneLoader::Instance().LoadMenu();
            };
            controller->OpenSuccess(enter);
            if (BasePopup* base = controller->GetBase()) {
                base->SetAsNotClosable();
                // Registered as a close action too, since the sign-in has already happened and
                // closing the popup must lead to the menu just as the button does.
                base->AddActionsOnClose(enter);
            }
        } else {
            // closes this code popup only; the choosers below stay open
            controller->OpenSuccess([view] {
                // Closes the view that was verified, held by its own Ref, and not whatever
                // _viewInstance points to by then.
                if (auto* v = view.Get())
                    if (auto* base = v->GameObject().GetComponent<BasePopup>()) base->Close();
            });
            if (BasePopup* base = controller->GetBase()) base->SetAsNotClosable();
        }
        co_return;
    }
    // The error code is optional, and an empty optional compares unequal to a string, so a failure
    // without a code does not enter this branch.
    if (result.errorCode == "otpInvalidOrExpired") {
        ShowError(v->otpErrorText, "OTP_INCORRECT_EXPIRED");
        // Emptying the field also locks the submit button through the view's Update until six
        // characters are typed again. After other failures the typed code stays.
        if (auto* field = v->otpInputField.Get()) field->SetText("");
    }
}

// What OK does differs by operation, so SubmitOTPFlow passes it in: go to the menu after Login,
// close the popup after Register.
void OptionsAccountOTPController::OpenSuccess(std::function<void()> onOk) {
    auto* view = _viewInstance.Get();
    if (!view) return;
    view->HidePages();
    SetActive(view->successPage, true);
    Rebind(view->reloadBtn, std::move(onOk));
}
