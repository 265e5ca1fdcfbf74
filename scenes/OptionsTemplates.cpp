/*
 * Registers a builder for each options popup and for the two kinds of list row. A builder creates
 * the object tree under the given parent, stores references to the widgets in the fields of a view
 * component and returns the root. Popups start from PopupRoot, which makes them closable, and rows
 * come from BuildListRow. No click listeners are attached here, so the views' fields are the way
 * for other code to reach the buttons.
 */
#include "scenes/OptionsTemplates.h"
#include "account/OptionsAccountController.h"
#include "account/OptionsAccountOTPController.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/BasePopup.h"
#include "foundation/OptionsLanguageController.h"
#include "foundation/OptionsMainController.h"
#include "foundation/OptionsPrivacyPolicyController.h"
#include "foundation/OptionsThemeController.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace {
using Engine::Ref;
using Engine::SceneObject;
namespace W = Widgets;
// Localisation table for the options' own texts. General words such as CLOSE, OK and CANCEL come
// from the "Shared" table instead.
constexpr const char* TABLE = "Options_UI";

// A popup root with its close button; every options popup can be closed by the player.
SceneObject& PopupRoot(const std::string& name, SceneObject* parent, const std::string& titleKey) {
    auto& root = SceneObject::CreateUi(name, parent);
    auto& popup = root.AddComponent<BasePopup>();
    popup.isClosable = true;
    // An empty key leaves the popup without a fixed heading. The one-time code popup passes one,
    // as it has a titleText field of its own.
    if (!titleKey.empty()) W::LocalText(&root, "title", TABLE, titleKey);
    popup.closeBtns.push_back(
        {Ref<Engine::Ui::Button>(W::LocalButton(&root, "closeBtn", "Shared", "CLOSE")), false});
    return root;
}

// Its five buttons match the five controllers that BuildMenuOptions gives the main controller.
SceneObject& BuildMainView(SceneObject* parent) {
    auto& root = PopupRoot("OptionsMainView", parent, "OPTIONS_TITLE");
    auto& view = root.AddComponent<OptionsMainView>();
    view.accountBtn = W::LocalButton(&root, "accountBtn", TABLE, "ACCOUNT");
    view.langaugeBtn = W::LocalButton(&root, "langaugeBtn", TABLE, "LANGUAGE");
    view.themeBtn = W::LocalButton(&root, "themeBtn", TABLE, "THEME");
    view.privacyPolicyBtn = W::LocalButton(&root, "privacyPolicyBtn", TABLE, "PRIVACY_POLICY");
    view.developersBtn = W::LocalButton(&root, "developersBtn", TABLE, "DEVELOPERS");
    return root;
}

// A row: the whole row is the button; the title is its label.
template <class Row>
SceneObject& BuildListRow(const std::string& name, SceneObject* parent) {
    // Row can be any component with titleText and checkmark fields. The empty key means no "Label"
    // child is made, so titleText is the row's only text.
    auto& button = W::LocalButton(parent, name, "", "");
    auto& row = button.GameObject().AddComponent<Row>();
    row.titleText = W::PlainText(&button.GameObject(), "titleText");
    auto& mark = W::Picture(&button.GameObject(), "checkmark", "checkmark");
    mark.SetNamedOnScreen(true);
    // The field takes the whole object rather than its picture component.
    row.checkmark = mark.GameObject();
    return button.GameObject();
}

// Makes only the frame of the list. The holder starts empty, and the view gets the row template
// from which languages can be added.
SceneObject& BuildLanguageView(SceneObject* parent) {
    auto& root = PopupRoot("OptionsLanguageView", parent, "LANGUAGE");
    auto& view = root.AddComponent<OptionsLanguageView>();
    auto& holder = W::Panel(&root, "languagesHolder");
    holder.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.languagesHolder = holder;
    // This string must equal the name registered in RegisterOptionsTemplates. The "languageItem"
    // given to BuildListRow there is just the name of the created object and plays no part in the
    // lookup.
    view.itemTemplate = Engine::Templates::Get("OptionsLanguageItemView");
    return root;
}

// Same structure as the language popup, with its own holder and row type.
SceneObject& BuildThemeView(SceneObject* parent) {
    auto& root = PopupRoot("OptionsThemeView", parent, "THEME");
    auto& view = root.AddComponent<OptionsThemeView>();
    auto& holder = W::Panel(&root, "themesHolder");
    holder.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    view.themesHolder = holder;
    // The row's name begins with "Option", while the popup's begins with "Options"; the
    // registration below uses the same two spellings.
    view.itemTemplate = Engine::Templates::Get("OptionThemeItemView");
    return root;
}

// The heading is localised, but the body is a plain text created empty, so it stays blank until
// code sets it through the view.
SceneObject& BuildPrivacyPolicyView(SceneObject* parent) {
    auto& root = PopupRoot("OptionsPrivacyPolicyView", parent, "PRIVACY_POLICY");
    root.AddComponent<OptionsPrivacyPolicyView>().text = W::PlainText(&root, "text");
    return root;
}

// Like the privacy policy popup: a localised heading over a plain text that starts empty.
SceneObject& BuildDevelopersView(SceneObject* parent) {
    auto& root = PopupRoot("OptionsDevelopersView", parent, "DEVELOPERS");
    root.AddComponent<OptionsDevelopersView>().developersText = W::PlainText(&root, "developersText");
    return root;
}

// Offers the two ways on from the account popup. The login and register popups are separate
// templates, each with its own controller in BuildMenuOptions.
SceneObject& BuildAccountView(SceneObject* parent) {
    auto& root = PopupRoot("OptionsAccountView", parent, "ACCOUNT");
    auto& view = root.AddComponent<OptionsAccountView>();
    view.loginBtn = W::LocalButton(&root, "loginBtn", TABLE, "LOGIN_ACCOUNT");
    view.registerBtn = W::LocalButton(&root, "registerBtn", TABLE, "REGISTER_ACCOUNT");
    return root;
}

// Its two labels use the same keys as the register popup, so a changed translation of WITH_EMAIL
// or WITH_PHONE_NUMBER shows in both.
SceneObject& BuildAccountLoginView(SceneObject* parent) {
    auto& root = PopupRoot("OptionsAccountLoginView", parent, "LOGIN_ACCOUNT");
    auto& view = root.AddComponent<OptionsAccountLoginView>();
    view.loginWithPhoneNumber = W::LocalButton(&root, "loginWithPhoneNumber", TABLE, "WITH_PHONE_NUMBER");
    view.loginWithEmail = W::LocalButton(&root, "loginWithEmail", TABLE, "WITH_EMAIL");
    return root;
}

// Counterpart of the login popup with its own view type and field names; only the heading key
// differs among the texts.
SceneObject& BuildAccountRegisterView(SceneObject* parent) {
    auto& root = PopupRoot("OptionsAccountRegisterView", parent, "REGISTER_ACCOUNT");
    auto& view = root.AddComponent<OptionsAccountRegisterView>();
    view.registerWithPhoneNumber =
        W::LocalButton(&root, "registerWithPhoneNumber", TABLE, "WITH_PHONE_NUMBER");
    view.registerWithEmail = W::LocalButton(&root, "registerWithEmail", TABLE, "WITH_EMAIL");
    return root;
}

// Builds one popup with four pages as sibling panels: entry, privacy policy, code and success. All
// pages exist from the start and are switched by activating them, so the view can hold references
// to widgets on pages that are not showing. On return only the entry page is active.
SceneObject& BuildAccountOTPView(SceneObject* parent) {
    auto& root = PopupRoot("OptionsAccountOTPView", parent, "");
    auto& view = root.AddComponent<OptionsAccountOTPView>();
    view.titleText = W::PlainText(&root, "titleText");
    // The popup carries both a login and a register icon, and neither is hidden here.
    view.loginIcon = W::Picture(&root, "loginIcon", "icon_login").GameObject();
    view.registerIcon = W::Picture(&root, "registerIcon", "icon_register").GameObject();

    auto& entry = W::Panel(&root, "entryPage");
    view.entryPage = entry;
    view.entryTitle = W::PlainText(&entry, "entryTitle");
    view.entryInputField = W::Input(&entry, "entryInputField", TABLE, "ENTRY_PLACEHOLDER");
    // Created empty, as is the code page's error text, so a new popup shows no error.
    view.entryErrorText = W::PlainText(&entry, "entryErrorText");
    view.entrySubmit = W::LocalButton(&entry, "entrySubmit", TABLE, "SEND_CODE");

    // over the entry page, which stays open beneath it
    auto& policy = W::Panel(&root, "policyPage");
    view.policyPage = policy;
    W::LocalText(&policy, "policyTitle", TABLE, "PRIVACY_POLICY");
    view.privacyText = W::PlainText(&policy, "privacyText");
    view.agreementToggle = W::LocalToggle(&policy, "agreementToggle", TABLE, "AGREE_PRIVACY_POLICY");
    view.okButton = W::LocalButton(&policy, "okButton", "Shared", "OK");
    // This button belongs to the policy page and is kept in the view alone. It is not added to the
    // popup's closeBtns, where PopupRoot put the general close button.
    view.closeButton = {Ref<Engine::Ui::Button>(W::LocalButton(&policy, "closeButton", "Shared", "CANCEL"))};

    auto& otp = W::Panel(&root, "otpPage");
    view.otpPage = otp;
    W::LocalText(&otp, "otpTitle", TABLE, "ENTER_CODE");
    view.otpInputField = W::Input(&otp, "otpInputField", TABLE, "CODE_PLACEHOLDER");
    view.resendTimer = W::PlainText(&otp, "resendTimer");
    view.resendBtn = W::LocalButton(&otp, "resendBtn", TABLE, "RESEND_CODE");
    view.otpErrorText = W::PlainText(&otp, "otpErrorText");
    view.otpSubmit = W::LocalButton(&otp, "otpSubmit", TABLE, "VERIFY");

    auto& success = W::Panel(&root, "successPage");
    view.successPage = success;
    W::LocalText(&success, "successText", TABLE, "ACCOUNT_SUCCESS");
    view.reloadBtn = W::LocalButton(&success, "reloadBtn", TABLE, "CONTINUE");

    // the page a new popup opens on is chosen when it opens
    policy.SetActive(false);
    otp.SetActive(false);
    success.SetActive(false);
    return root;
}
} // namespace

// The names form the link to the rest of the menu: controllers and list views find their templates
// by these strings, so a rename has to be made on both sides.
void RegisterOptionsTemplates() {
    // BuildListRow needs an object name besides the parent, so a lambda wraps it into the
    // parent-only form that the other builders have.
    Engine::Templates::Register("OptionsLanguageItemView", [](SceneObject* parent) -> SceneObject& {
        return BuildListRow<OptionsLanguageItemView>("languageItem", parent);
    });
    Engine::Templates::Register("OptionThemeItemView", [](SceneObject* parent) -> SceneObject& {
        return BuildListRow<OptionThemeItemView>("themeItem", parent);
    });
    // From here on come the nine names that BuildMenuOptions passes to its controllers. The
    // language and theme builders look up their row template when they run, not at this point.
    Engine::Templates::Register("OptionsMainView", BuildMainView);
    Engine::Templates::Register("OptionsLanguageView", BuildLanguageView);
    Engine::Templates::Register("OptionsThemeView", BuildThemeView);
    Engine::Templates::Register("OptionsPrivacyPolicyView", BuildPrivacyPolicyView);
    Engine::Templates::Register("OptionsDevelopersView", BuildDevelopersView);
    Engine::Templates::Register("OptionsAccountView", BuildAccountView);
    Engine::Templates::Register("OptionsAccountLoginView", BuildAccountLoginView);
    Engine::Templates::Register("OptionsAccountRegisterView", BuildAccountRegisterView);
    Engine::Templates::Register("OptionsAccountOTPView", BuildAccountOTPView);
}

} // namespace Builders
