/*
 * Keeps a stack of open popups and routes the Escape key to the newest. Popups enter from
 * BasePopup::Start and leave from BasePopup::OnDestroy, or earlier when Back takes them off.
 */
#include "foundation/BackHistoryManager.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/localization/Localization.h"
#include "foundation/BasePopup.h"
#include "foundation/ConfirmPopup.h"

void BackHistoryManager::Update() {
    if (Engine::Input::GetKeyDown(Engine::Key::Escape)) Back();
}

void BackHistoryManager::AddToHistory(BasePopup* popup) {
    if (popup) _createdPopups.emplace_back(*popup);
}

void BackHistoryManager::RemoveFromList(BasePopup* popup) {
    for (auto it = _createdPopups.begin(); it != _createdPopups.end(); ++it)
        if (it->IsSameAs(popup)) {
            _createdPopups.erase(it);
            return;
        }
}

void BackHistoryManager::Back() {
    // entries of popups destroyed meanwhile are not open any more
    std::erase_if(_createdPopups, [](const Engine::Ref<BasePopup>& p) { return !p; });
    if (!_createdPopups.empty()) {
        // The entry is copied and popped before Close runs, so close actions that change the
        // history meet a consistent list.
        Engine::Ref<BasePopup> last = _createdPopups.back();
        _createdPopups.pop_back();
        if (BasePopup* p = last.Get()) p->Close();
        return;
    }
    if (!exitPopup) return;
    auto& confirm = Engine::Instantiate<ConfirmPopup>(exitPopup);
    // The confirm popup joins the history through its own Start, so cancelling calls Back again
    // and that closes the confirm popup as the newest entry.
    Engine::Ref<BackHistoryManager> self(*this);
    confirm.Setup(
        Engine::L10n::Localization::GetString("SingleFieldPopups", "WANNA_LEAVE"),
        [self] {
            if (auto* m = self.Get()) m->Back();
        },
        [] { Engine::Application::Quit(); });
}
