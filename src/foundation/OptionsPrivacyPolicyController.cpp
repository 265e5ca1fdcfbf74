/*
 * Opens the privacy policy and developers popups, whose controllers share one flow: create the
 * view from the template, keep a reference for GetBase, then fill the view with a text asset found
 * under a fixed key. Without a template, Open stops before it loads anything.
 */
#include "foundation/OptionsPrivacyPolicyController.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"

namespace {
void Show(const Engine::Ref<Engine::Ui::Text>& text, const std::shared_ptr<const TextSO>& asset) {
    // A missing asset still writes an empty string, so whatever text the template carried does not
    // stay on screen.
    if (auto* t = text.Get()) t->SetText(asset ? asset->Text() : std::string());
}
} // namespace

std::shared_ptr<const TextSO> LoadMainText(const std::string& key) {
    // Comes before the typed lookup and runs on each call, so callers need no set-up of their own.
    TextSO::RegisterAssetType();
    return Engine::L10n::Localization::GetAsset<TextSO>("Main", key);
}

void OptionsPrivacyPolicyView::Setup(const std::shared_ptr<const TextSO>& asset) {
    Show(text, asset);
}

void OptionsPrivacyPolicyController::Open() {
    if (!view) return;
    auto& instance = Engine::Instantiate<OptionsPrivacyPolicyView>(view);
    _view = instance;
    instance.Setup(LoadMainText("PRIVACY_POLICY"));
}

BasePopup* OptionsPrivacyPolicyController::GetBase() const {
    return PopupOf(_view);
}

void OptionsDevelopersView::Setup(const std::shared_ptr<const TextSO>& asset) {
    Show(developersText, asset);
}

void OptionsDevelopersController::Open() {
    if (!view) return;
    auto& instance = Engine::Instantiate<OptionsDevelopersView>(view);
    _view = instance;
    instance.Setup(LoadMainText("DEVELOPERS_CONTENT"));
}

BasePopup* OptionsDevelopersController::GetBase() const {
    return PopupOf(_view);
}
