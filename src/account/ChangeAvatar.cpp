/*
 * Runs the avatar picker from opening to confirmation. Show creates a view, records it as the
 * current one and starts Fill, which waits for the server's list and gives the view the catalogue
 * items it may offer. A click on a cell only changes the preview; the submit button raises the
 * controller's OnSelectAvatar event with it. Controller, view and cells reach each other through
 * Refs that are checked before use, since each can be gone by the time a reply or click arrives.
 */
#include "account/ChangeAvatar.h"
#include "account/AssetsService.h"
#include "account/ChangeAvatarView.h"
#include "account/SelectAvatarView.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

// ---- ChangeAvatar ----

ChangeAvatarView* ChangeAvatar::View() const {
    return _viewInstance.Get();
}

BasePopup* ChangeAvatar::GetBase() const {
    auto* view = _viewInstance.Get();
    return view ? view->GetComponent<BasePopup>() : nullptr;
}

void ChangeAvatar::Show(bool groupAvatar, AvatarItemRef selectedAvatar) {
    if (!viewTemplate) return;
    auto& view = Engine::Instantiate<ChangeAvatarView>(viewTemplate);
    // Must be recorded before Fill starts, because Fill drops its list unless its view is the
    // current one.
    _viewInstance = Engine::Ref<ChangeAvatarView>(view);
    view.Init(*this);
    // The list goes to the picker that asked for it while that one is still the current picker.
    Engine::StartFlow(*this, Fill(_viewInstance, groupAvatar, std::move(selectedAvatar)));
}

// Static, with all its inputs passed by value, so nothing after the wait depends on a controller
// that may be gone.
Engine::Task<> ChangeAvatar::Fill(Engine::Ref<ChangeAvatarView> view, bool groupAvatar,
                                  AvatarItemRef selectedAvatar) {
    if (!Game::Network::NetworkClient::HasInstance()) co_return;
    // Held by value in the coroutine's frame, so the handler and the service reference taken from
    // it last through the wait.
    auto handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) co_return;
    auto& assets = handler->AssetsService();
    // a named task: the conditional is not awaited as a temporary
    auto request = groupAvatar ? assets.GetGroupAvatars() : assets.GetUserAvatars();
    auto list = co_await request;
    auto* picker = view.Get();
    // a picker closed, or replaced by a later one, meanwhile drops the list
    if (!picker || !ChangeAvatar::HasInstance() || ChangeAvatar::Instance().View() != picker) co_return;
    if (!list || !DataHolder::HasInstance()) co_return;
    auto so = groupAvatar ? DataHolder::Instance().GroupAvatarSO() : DataHolder::Instance().AvatarSO();
    if (!so) co_return;
    // Cells come first: marking walks the existing cells, so the reverse order would leave the
    // selection unmarked.
    picker->LoadAvatars(so->GetAvailableAvatars(*list));
    if (selectedAvatar) picker->SetForConfirm(selectedAvatar);
}

void ChangeAvatar::Close() {
    if (auto* popup = GetBase()) popup->Close();
}

// The view's submit button raises the event directly and does not pass through here, so logic
// added here would miss it.
void ChangeAvatar::SelectAvatar(const AvatarItemRef& item) {
    if (OnSelectAvatar.HasSubscribers()) OnSelectAvatar.Raise(item);
}

// ---- ChangeAvatarView ----

void ChangeAvatarView::Init(ChangeAvatar& controller) {
    _controller = Engine::Ref<ChangeAvatar>(controller);
    DestroyInstances();
    if (auto* submit = submitBtn.Get()) {
        // This listener captures the view and is registered with it as owner; the click sound
        // captures nothing and needs none.
        submit->OnClick().AddListener(*this, [this] { OnSelectAvatar(); });
        submit->OnClick().AddListener([] { AudioManager::Click(); });
    }
}

void ChangeAvatarView::LoadAvatars(const std::vector<AvatarItemRef>& items) {
    DestroyInstances();
    auto* holder = avatarsHolder.Get();
    if (!holder || !cellTemplate) return;
    for (auto& item : items) {
        auto& cell = Engine::Instantiate<SelectAvatarView>(cellTemplate, holder);
        // The cell's callback holds a Ref, not a raw pointer, so a pick after the view is gone
        // does nothing.
        cell.Setup(item, [self = Engine::Ref<ChangeAvatarView>(*this)](AvatarItemRef picked) {
            if (auto* view = self.Get()) view->SetForConfirm(std::move(picked));
        });
        _currentInstances.emplace_back(cell);
    }
}

// Every live cell is unmarked before the match is marked, so moving from A to B leaves only B
// marked. Items match by pointer, not by key. Null clears the marks and leaves nothing to submit.
void ChangeAvatarView::SetForConfirm(AvatarItemRef item) {
    for (auto& ref : _currentInstances)
        if (auto* cell = ref.Get()) {
            cell->SetAsNotSelected();
            if (item && cell->Packet == item) cell->SetAsSelected();
        }
    // Moved only after the loop, which still compares against it.
    _previewItem = std::move(item);
}

// Does nothing without a preview or a subscriber. It does not close the picker; that is left to
// whoever handles the event.
void ChangeAvatarView::OnSelectAvatar() {
    auto* controller = _controller.Get();
    if (!_previewItem || !controller || !controller->OnSelectAvatar.HasSubscribers()) return;
    controller->OnSelectAvatar.Raise(_previewItem);
}

// Removes all children of the holder, including any the template placed there, and not only the
// cells created here.
void ChangeAvatarView::DestroyInstances() {
    if (auto* holder = avatarsHolder.Get())
        for (auto& child : holder->Children())
            Engine::Destroy(*child);
    _currentInstances.clear();
}
