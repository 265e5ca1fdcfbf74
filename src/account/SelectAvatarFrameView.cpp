/*
 * Fills one cell of the frame picker and keeps its picture in step with the selected language.
 * Setup stores the item, then either shows the item's own sprite or follows locale changes and
 * loads the localised picture in a flow. A click hands the stored item to the caller's callback;
 * the cell does not mark itself, so whoever handles the pick calls SetAsSelected.
 */
#include "account/SelectAvatarFrameView.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "foundation/AudioManager.h"

namespace {
void ShowIndicator(const Engine::Ref<Engine::SceneObject>& indicator, bool shown) {
    if (auto* o = indicator.Get()) o->SetActive(shown);
}
} // namespace

void SelectAvatarFrameView::Setup(AvatarCoverItemRef item, std::function<void(AvatarCoverItemRef)> onSelect) {
    _btn = Engine::Ref<Engine::Ui::Button>(GetComponent<Engine::Ui::Button>());
    Packet = std::move(item);
    if (Packet) GameObject().SetName(Packet->ClientKey); // cells are told apart by their catalogue key
    if (Packet && !Packet->OverrideIconLocalizedEntry.empty()) {
        // Setup can run again on the same cell; dropping the former subscription first keeps one
        // locale handler instead of one per call.
        Engine::L10n::Localization::SelectedLocaleChanged().Remove(_localeChanged);
        _localeChanged = Engine::L10n::Localization::SelectedLocaleChanged().Add(
            *this, [this](const Engine::L10n::Locale& locale) { OnChangeLocale(locale); });
        // Requests the picture for the current language now, without waiting for the next change.
        OnChangeLocale(Engine::L10n::Localization::SelectedLocale());
    } else if (auto* image = avatarFrame.Get()) {
        image->SetSprite(Packet ? Packet->Sprite : std::string());
    }
    SetAsNotSelected();
    if (auto* btn = _btn.Get()) {
        // Without this, a second Setup would leave the earlier callback in place and one click
        // would report twice.
        btn->OnClick().RemoveAllListeners();
        btn->OnClick().AddListener(*this, [this, onSelect = std::move(onSelect)] {
            AudioManager::Click();
            if (onSelect) onSelect(Packet);
        });
    }
}

void SelectAvatarFrameView::OnChangeLocale(const Engine::L10n::Locale&) {
    if (!Packet) return;
    Engine::StartFlow(
        *this, LoadPicture(Engine::Ref<SelectAvatarFrameView>(*this), Packet->OverrideIconLocalizedEntry));
}

// Static and given a Ref, because the cell can be destroyed while the picture loads; self is
// therefore resolved only after the wait. If the cell is gone or no picture came, the image stays
// as it was.
Engine::Task<> SelectAvatarFrameView::LoadPicture(Engine::Ref<SelectAvatarFrameView> self,
                                                  std::string entry) {
    auto pictureCall = Engine::L10n::Localization::GetAssetAsync<PictureAsset>("AvatarCovers", entry);
    auto picture = co_await pictureCall;
    auto* cell = self.Get();
    if (!cell || !picture) co_return;
    if (auto* image = cell->avatarFrame.Get()) image->SetSprite(picture->Sprite);
}

void SelectAvatarFrameView::SetAsSelected() {
    ShowIndicator(selectionIndicator, true);
}

void SelectAvatarFrameView::SetAsNotSelected() {
    ShowIndicator(selectionIndicator, false);
}

void SelectAvatarFrameView::OnDestroy() {
    Engine::L10n::Localization::SelectedLocaleChanged().Remove(_localeChanged);
    _localeChanged = {};
}
