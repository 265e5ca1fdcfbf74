/*
 * Registers the scene "Login" and builds it as one root panel with a title, a language button, the
 * guest registration form and the sign-in pages. BuildRegisterGuest and BuildSignIn each make one
 * object that carries a logic component and its view, and fill the view's fields with the widgets
 * they create. The two parts meet in one button: it sits on the guest page but starts the sign-in.
 * For that reason the guest form has to be built before the sign-in pages.
 */
#include "account/AvatarView.h"
#include "account/LoginController.h"
#include "account/RegisterGuest.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "foundation/NextLanguageBtn.h"
#include "scenes/AccountTemplates.h"
#include "scenes/SceneRegistry.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace {
using Engine::Ref;
using Engine::SceneObject;
namespace W = Widgets;
// The text table for the localised labels and placeholders of this scene.
constexpr const char* TABLE = "Login_UI";

// BuildLogin finds the form again by the object names "registerGuest" and "registerPage", so a
// renamed object must be renamed there too.
void BuildRegisterGuest(SceneObject& root) {
    auto& object = SceneObject::CreateUi("registerGuest", &root);
    // RegisterGuest is given no reference to its view here; the two simply sit on the same object.
    object.AddComponent<RegisterGuest>();
    auto& view = object.AddComponent<RegisterGuestView>();

    auto& page = W::Panel(&object, "registerPage");
    view.registerPage = page;
    W::LocalText(&page, "registerTitle", TABLE, "REGISTER_TITLE");
    view.avatar = Ref<AvatarView>(BuildAvatarView(&page, "avatar").GetComponent<AvatarView>());
    view.changeAvatarBtn = W::LocalButton(&page, "changeAvatarBtn", TABLE, "CHANGE_AVATAR");
    view.usernameField = W::Input(&page, "usernameField", TABLE, "USERNAME_PLACEHOLDER");
    auto& genders = W::Panel(&page, "genderToggles");
    auto& group = genders.AddComponent<Engine::Ui::ToggleGroup>();
    view.genderToggles = group;
    // Both toggles join one group, so choosing one clears the other. The group lives on their
    // parent object, which keeps the raw pointer valid as long as the toggles exist.
    W::LocalToggle(&genders, "MALE", TABLE, "MALE").SetGroup(&group);
    W::LocalToggle(&genders, "FEMALE", TABLE, "FEMALE").SetGroup(&group);
    view.resultText = W::PlainText(&page, "resultText");
    view.submitBtn = W::LocalButton(&page, "submitBtn", TABLE, "SUBMIT");
    // our choice: green for success, red for failure
    view.successResultColor = Engine::Color{0.2f, 0.7f, 0.3f, 1};
    view.failureResultColor = Engine::Color{0.85f, 0.2f, 0.2f, 1};
}

// Creates the three sign-in pages side by side under one object: entry, code validation and
// success. None is hidden here, so which one is seen is up to the code that uses LoginView.
void BuildSignIn(SceneObject& root, SceneObject& registerPage) {
    auto& object = SceneObject::CreateUi("loginController", &root);
    auto& controller = object.AddComponent<LoginController>();
    auto& view = object.AddComponent<LoginView>();

    auto& entry = W::Panel(&object, "entryPage");
    view.entryPage = entry;
    W::LocalText(&entry, "entryTitle", TABLE, "ENTER_PHONE_OR_EMAIL");
    view.entryInputField = W::Input(&entry, "entryInputField", TABLE, "ENTRY_PLACEHOLDER");
    auto& checkMark = W::LocalButton(&entry, "checkMark", "", "");
    // The tick is shown by changing the sprite of the button's own Image. The result of
    // GetComponent is used unchecked, so the button object must already have an Image.
    checkMark.GameObject().GetComponent<Engine::Ui::Image>()->SetSprite("checkmark");
    view.checkMark = checkMark;
    view.entryResultText = W::PlainText(&entry, "entryResultText");
    view.sendEntryBtn = W::LocalButton(&entry, "sendEntryBtn", TABLE, "SEND_CODE");

    auto& validation = W::Panel(&object, "validationPage");
    view.validationPage = validation;
    W::LocalText(&validation, "validationTitle", TABLE, "ENTER_CODE");
    view.codeInputField = W::Input(&validation, "codeInputField", TABLE, "CODE_PLACEHOLDER");
    view.codeResultText = W::PlainText(&validation, "codeResultText");
    view.validateBtn = W::LocalButton(&validation, "validateBtn", TABLE, "VALIDATE");

    auto& success = W::Panel(&object, "successPage");
    view.successPage = success;
    W::LocalText(&success, "successText", TABLE, "LOGIN_SUCCESS");
    view.enterGameBtn = W::LocalButton(&success, "enterGameBtn", TABLE, "ENTER_GAME");

    // our place for the way to the sign-in pages: under the guest form
    auto& startLogin = W::LocalButton(&registerPage, "startLoginBtn", TABLE, "HAVE_ACCOUNT");
    // The listener holds a Ref and not a raw pointer, because the button belongs to the guest form
    // and not to the controller's object. If the controller is gone, a press does nothing.
    startLogin.OnClick().AddPersistentListener([c = Ref<LoginController>(controller)] {
        if (auto* login = c.Get()) login->StartLogin();
    });
}

void BuildLogin() {
    auto& root = W::Panel(nullptr, "Login");
    W::LocalText(&root, "title", TABLE, "LOGIN_TITLE");
    W::LocalButton(&root, "nextLanguageBtn", TABLE, "NEXT_LANGUAGE")
        .GameObject()
        .AddComponent<NextLanguageBtn>();
    BuildRegisterGuest(root);
    // Both lookups are dereferenced at once, so this call must stay after BuildRegisterGuest and
    // the names must match the ones used there.
    BuildSignIn(root, *root.FindChild("registerGuest")->FindChild("registerPage"));
}
} // namespace

void RegisterLoginScene() {
    Engine::Scenes::Register("Login", BuildLogin);
}

} // namespace Builders
