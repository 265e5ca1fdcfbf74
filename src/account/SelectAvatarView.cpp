/*
 * Fills one cell of the avatar picker: Setup stores the item, shows its sprite, clears the mark
 * and wires the click, which passes the stored item to the caller's callback.
 */
#include "account/SelectAvatarView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "foundation/AudioManager.h"

namespace {
void ShowIndicator(const Engine::Ref<Engine::SceneObject>& indicator, bool shown) {
    if (auto* o = indicator.Get()) o->SetActive(shown);
}
} // namespace

void SelectAvatarView::Setup(AvatarItemRef item, std::function<void(AvatarItemRef)> onSelect) {
    _btn = Engine::Ref<Engine::Ui::Button>(GetComponent<Engine::Ui::Button>());
    Packet = std::move(item);
    if (Packet) GameObject().SetName(Packet->ClientKey); // cells are told apart by their catalogue key
    // A cell without an item gets an empty sprite name, which replaces the picture of an earlier
    // item.
    if (auto* image = avatar.Get()) image->SetSprite(Packet ? Packet->Sprite : std::string());
    SetAsNotSelected();
    if (auto* btn = _btn.Get()) {
        // Setup can run again on the same cell; the earlier callback must go, or one click would
        // report twice.
        btn->OnClick().RemoveAllListeners();
        btn->OnClick().AddListener(*this, [this, onSelect = std::move(onSelect)] {
            AudioManager::Click();
            if (onSelect) onSelect(Packet);
        });
    }
}

void SelectAvatarView::SetAsSelected() {
    ShowIndicator(selectionIndicator, true);
}

void SelectAvatarView::SetAsNotSelected() {
    ShowIndicator(selectionIndicator, false);
}
