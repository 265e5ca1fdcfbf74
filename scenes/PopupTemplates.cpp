/*
 * Registers the builders of three general popups: a message, a yes-or-no question and an update
 * notice. Each builder creates a root under the given parent, puts the popup's component on it,
 * fills that component's fields with the new widgets and returns the root. What the buttons do is
 * not set here.
 */
#include "scenes/PopupTemplates.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/CheckForUpdate.h"
#include "foundation/ConfirmPopup.h"
#include "foundation/InfoPopup.h"
#include "scenes/Widgets.h"

namespace Builders {

using Engine::Ref;
using Engine::SceneObject;
namespace W = Widgets;

namespace {
SceneObject& BuildInfoPopup(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("InfoPopup", parent);
    auto& popup = root.AddComponent<InfoPopup>();
    // No sprite is given, so the picture has none until one is set through this field.
    popup.image = W::Picture(&root, "image");
    popup.infoText = W::PlainText(&root, "infoText");
    auto& btn = W::LocalButton(&root, "btn", "Shared", "OK");
    popup.btn = btn;
    // The key above must stay non-empty: LocalButton adds the "Label" child only then, and the
    // result of FindChild is used without a null check.
    popup.btnText =
        Ref<Engine::Ui::Text>(btn.GameObject().FindChild("Label")->GetComponent<Engine::Ui::Text>());
    return root;
}

// The question text starts empty. The button captions are fixed localised entries, and unlike
// InfoPopup no reference to a caption is kept.
SceneObject& BuildConfirmPopup(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("ConfirmPopup", parent);
    auto& popup = root.AddComponent<ConfirmPopup>();
    popup.infoText = W::PlainText(&root, "infoText");
    popup.cancelBtn = W::LocalButton(&root, "cancelBtn", "Shared", "CANCEL");
    popup.confirmBtn = W::LocalButton(&root, "confirmBtn", "Shared", "CONFIRM");
    return root;
}

SceneObject& BuildCheckForUpdateView(SceneObject* parent) {
    auto& root = SceneObject::CreateUi("CheckForUpdateView", parent);
    root.AddComponent<BasePopup>(); // not closable: the buttons decide
    auto& view = root.AddComponent<CheckForUpdateView>();
    // The captions are localised and never stored in the view. Only the plain value texts beside
    // them are, since those are filled in later.
    W::LocalText(&root, "title", "Shared", "UPDATE_TITLE");
    W::LocalText(&root, "currentVersionLabel", "Shared", "CURRENT_VERSION");
    view.currentVersionTxt = W::PlainText(&root, "currentVersionTxt");
    W::LocalText(&root, "allowedVersionLabel", "Shared", "ALLOWED_VERSION");
    view.allowedVersionTxt = W::PlainText(&root, "allowedVersionTxt");
    W::LocalText(&root, "latestVersionLabel", "Shared", "LATEST_VERSION");
    view.latestVersionTxt = W::PlainText(&root, "latestVersionTxt");
    view.changesTxt = W::PlainText(&root, "changesTxt");
    view.updateNowBtn = W::LocalButton(&root, "updateNowBtn", "Shared", "UPDATE_NOW");
    view.updateLaterBtn = W::LocalButton(&root, "updateLaterBtn", "Shared", "UPDATE_LATER");
    return root;
}
} // namespace

void RegisterPopupTemplates() {
    Engine::Templates::Register("InfoPopup", BuildInfoPopup);
    Engine::Templates::Register("ConfirmPopup", BuildConfirmPopup);
    Engine::Templates::Register("CheckForUpdateView", BuildCheckForUpdateView);
}

} // namespace Builders
