/*
 * Fills the info and confirm popups and wires their buttons. Both Setup methods pass each button
 * through Wire, so they differ only in content: the info popup has an optional icon and one button
 * with an optional label, the confirm popup a cancel and a confirm button.
 */
#include "engine/localization/LocalizedText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "foundation/ConfirmPopup.h"
#include "foundation/InfoPopup.h"

namespace {
// close first, then the caller's action, then the click sound
void Wire(Engine::Ui::Button* button, BasePopup& popup, std::function<void()> action) {
    if (!button) return;
    // The popup may be gone when the click arrives; closing is then skipped, while the other
    // listeners do not depend on it.
    Engine::Ref<BasePopup> self(popup);
    button->OnClick().AddListener([self] {
        if (BasePopup* p = self.Get()) p->Close();
    });
    // An empty function is left out, because calling an empty std::function throws.
    if (action) button->OnClick().AddListener(std::move(action));
    button->OnClick().AddListener([] { AudioManager::Click(); });
}
} // namespace

void InfoPopup::Setup(const std::string& text, const std::optional<std::string>& icon,
                      const std::string& buttonText, std::function<void()> onClick) {
    if (auto* t = infoText.Get()) t->SetText(text);
    if (auto* img = image.Get()) {
        // No icon and an empty icon name are treated alike: the image object is hidden.
        if (icon && !icon->empty()) {
            img->GameObject().SetActive(true);
            img->SetSprite(*icon);
        } else {
            img->GameObject().SetActive(false);
        }
    }
    Wire(btn.Get(), *this, std::move(onClick));
    // An empty label keeps the template's own text and its localisation.
    if (!buttonText.empty())
        if (auto* t = btnText.Get()) {
            // the given label replaces the template's localised one for good
            if (auto* loc = t->GameObject().GetComponent<Engine::L10n::LocalizedText>())
                loc->SetEnabled(false);
            t->SetText(buttonText);
        }
}

void ConfirmPopup::Setup(const std::string& text, std::function<void()> onCancel,
                         std::function<void()> onConfirm) {
    if (auto* t = infoText.Get()) t->SetText(text);
    Wire(cancelBtn.Get(), *this, std::move(onCancel));
    Wire(confirmBtn.Get(), *this, std::move(onConfirm));
}
