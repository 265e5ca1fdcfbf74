/*
 * Ties a popup's life to its close buttons, its close actions and the back history. Start
 * registers the popup and wires the buttons, Close raises the actions and destroys the object, and
 * OnDestroy takes it out of the history however it went.
 */
#include "foundation/BasePopup.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"
#include "foundation/BackHistoryManager.h"

void BasePopup::Start() {
    if (BackHistoryManager::HasInstance()) BackHistoryManager::Instance().AddToHistory(this);
    UpdateClosable();
}

void BasePopup::UpdateClosable() {
    for (auto& cb : closeBtns) {
        Engine::Ui::Button* btn = cb.Btn.Get();
        if (!btn) continue;
        // This runs again on each change of closability, so without the reset one click would fire
        // several times.
        btn->OnClick().RemoveAllListeners();
        btn->OnClick().AddListener([] { AudioManager::Click(); });
        Engine::Ref<BasePopup> self(*this);
        btn->OnClick().AddListener([self] {
            if (BasePopup* p = self.Get()) p->Close();
        });
    }
    for (auto& cb : closeBtns) {
        Engine::Ui::Button* btn = cb.Btn.Get();
        if (!btn) continue;
        if (isClosable) {
            btn->GameObject().SetActive(true);
            btn->SetInteractable(true);
        } else if (cb.HideOnDisable) {
            btn->GameObject().SetActive(false);
        } else {
            btn->SetInteractable(false);
        }
    }
}

void BasePopup::SetAsClosable() {
    isClosable = true;
    UpdateClosable();
}

void BasePopup::SetAsNotClosable() {
    isClosable = false;
    UpdateClosable();
}

void BasePopup::Close() {
    if (!_closing) {
        _closing = true;
        // The actions are moved out first: an action that calls Close again finds nothing left to
        // raise.
        auto actions = std::move(_onClose);
        _onClose.Clear();
        actions.Raise();
    }
    Engine::Destroy(GameObject());
}

void BasePopup::OnDestroy() {
    if (BackHistoryManager::HasInstance()) BackHistoryManager::Instance().RemoveFromList(this);
}
