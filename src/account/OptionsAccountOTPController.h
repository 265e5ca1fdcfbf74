/*
 * Declares the one-time-code popup as a view that holds the widgets of four pages and a controller
 * that moves between them. The controller keeps the state of the current attempt: operation, entry
 * type, accepted entry and resend deadline. Open starts an attempt, OnSubmitEntry requests a code
 * and OnSubmitOTP verifies it, in that order, because verification uses the entry stored by the
 * request.
 */
#pragma once
#include "account/LoginController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "foundation/BasePopup.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine::Ui {
class Button;
class InputField;
class Text;
class Toggle;
} // namespace Engine::Ui

class OptionsAccountOTPController;

// The one-time-code popup: entry page, privacy-policy page (attaching only), code page, success page.
class OptionsAccountOTPView : public Engine::Behaviour {
public:
    // header
    Engine::Ref<Engine::Ui::Text> titleText;
    // SetOperation shows exactly one of the two and hides the other.
    Engine::Ref<Engine::SceneObject> loginIcon, registerIcon;
    // entry page
    Engine::Ref<Engine::SceneObject> entryPage;
    Engine::Ref<Engine::Ui::Text> entryTitle;
    Engine::Ref<Engine::Ui::InputField> entryInputField;
    Engine::Ref<Engine::Ui::Text> entryErrorText;
    // Enabled while the typed text matches the entry type; its action depends on the operation.
    Engine::Ref<Engine::Ui::Button> entrySubmit;
    // privacy page
    Engine::Ref<Engine::SceneObject> policyPage;
    Engine::Ref<Engine::Ui::Text> privacyText;
    Engine::Ref<Engine::Ui::Toggle> agreementToggle;
    Engine::Ref<Engine::Ui::Button> okButton;
    // Each button in the list hides the policy page only and leaves the popup open.
    std::vector<Engine::Ref<Engine::Ui::Button>> closeButton;
    // code page
    Engine::Ref<Engine::SceneObject> otpPage;
    Engine::Ref<Engine::Ui::InputField> otpInputField;
    // Shown with the remaining seconds during the wait and hidden afterwards, when resendBtn
    // unlocks.
    Engine::Ref<Engine::Ui::Text> resendTimer;
    Engine::Ref<Engine::Ui::Button> resendBtn;
    Engine::Ref<Engine::Ui::Text> otpErrorText;
    Engine::Ref<Engine::Ui::Button> otpSubmit;
    // success page
    Engine::Ref<Engine::SceneObject> successPage;
    // Its action is set when the success page opens, and it differs between Login and Register.
    Engine::Ref<Engine::Ui::Button> reloadBtn;

    // Number of code points, not bytes, that unlocks the code submit button.
    static constexpr int CODE_LENGTH = 6;

    void Init(OptionsAccountOTPController& controller);
    void HidePages();
    void HidePrivacyPolicy();
    // Null before Init has run.
    OptionsAccountOTPController* Controller() const { return _controller.Get(); }

    void Update() override;

private:
    // Lets the controller write _operation, which has no public setter.
    friend class OptionsAccountOTPController;
    Engine::Ref<OptionsAccountOTPController> _controller;
    int _operation = 0;
};

// Signs in to another account, or attaches a phone number or e-mail address to this one, with a one-time
// code. The resend button unlocks 20 s after each code request.
class OptionsAccountOTPController : public Engine::Behaviour, public IPopupController {
public:
    // The numbers are also stored in the view's _operation as a plain int, whose default 0 equals
    // Login.
    enum class Operation { Login = 0, Register = 1 };

    Engine::Template viewTemplate;

    static constexpr int64_t RESEND_WAIT_MS = 20000;

    void Open(EntryType entryType, Operation operation);
    void Close();
    void OnSubmitEntry(std::string entry);
    void OnSubmitOTP(std::string otp);
    void ResendOTP();
    void ResetResendOTPTimer();

    EntryType CurrentEntryType() const { return _entryType; }
    Operation CurrentOperation() const { return _operation; }
    // Empty until a code request has succeeded; a later failed request leaves the previous value.
    const std::string& CurrentEntry() const { return _currentEntry; }

    int Priority() const override { return 1; }
    std::string Id() const override { return "ACCOUNT_OTP"; }
    BasePopup* GetBase() const override;

    void Update() override;
    // While the resend countdown shows.
    bool WantsFrames() const override;

private:
    using SubmitAction = std::function<void(std::string)>;
    void SetOperation(Operation operation);
    void SetEntryType(EntryType entryType);
    void OpenEntry(SubmitAction onSubmit);
    void OpenPrivacyPolicy(SubmitAction onSubmit);
    void OpenOTP();
    void OpenSuccess(std::function<void()> onOk);
    void UpdateResendTimer(OptionsAccountOTPView& view);
    static int64_t LocalNowMs();
    // The flows are static and take Refs, so that after a wait they can test whether controller
    // and view still exist instead of relying on this.
    static Engine::Task<> SubmitEntryFlow(Engine::Ref<OptionsAccountOTPController> self,
                                          Engine::Ref<OptionsAccountOTPView> view, std::string entry);
    static Engine::Task<> SubmitOTPFlow(Engine::Ref<OptionsAccountOTPController> self,
                                        Engine::Ref<OptionsAccountOTPView> view, std::string otp);
    // The answer still belongs to the open popup.
    bool IsCurrent(const Engine::Ref<OptionsAccountOTPView>& view) const;

    // Replaced by each Open; comparing against it is how late answers for an older popup are
    // recognised.
    Engine::Ref<OptionsAccountOTPView> _viewInstance;
    // Set by Open before the entry page is shown, and compared with the type detected in the typed
    // text.
    EntryType _entryType = EntryType::Unkown;
    Operation _operation = Operation::Login;
    std::string _currentEntry;
    // The moment from which a resend is allowed; 0 means that no wait is running.
    int64_t _tryAgainAfter = 0; // local time, milliseconds
};
