/*
 * Runs the picker for avatar frames, from opening to confirmation. Show creates the view and
 * starts Fill, which asks the server which frames the user has and shows those the player
 * catalogue also knows. Cell clicks move the preview, and submit raises the controller's
 * OnSelectAvatar event with the previewed frame. The controller's current view decides whether a
 * late reply is still wanted, so it has to be set before the request starts.
 */
#include "account/ChangeAvatarFrameController.h"
#include "account/AssetsService.h"
#include "account/ChangeAvatarFrameView.h"
#include "account/SelectAvatarFrameView.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"
#include "foundation/DataHolder.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

// ---- ChangeAvatarFrameController ----

ChangeAvatarFrameView* ChangeAvatarFrameController::View() const {
    return _viewInstance.Get();
}

// The popup is looked up on the view each time, so the result is null before the first Show and
// once the view is gone.
BasePopup* ChangeAvatarFrameController::GetBase() const {
    auto* view = _viewInstance.Get();
    return view ? view->GetComponent<BasePopup>() : nullptr;
}

void ChangeAvatarFrameController::Show(AvatarCoverItemRef selectedAvatar) {
    // Without a template nothing opens and no request is sent.
    if (!viewTemplate) return;
    auto& view = Engine::Instantiate<ChangeAvatarFrameView>(viewTemplate);
    _viewInstance = Engine::Ref<ChangeAvatarFrameView>(view);
    view.Init(*this);
    // The list goes to the picker that asked for it while that one is still the current picker.
    Engine::StartFlow(*this, Fill(_viewInstance, std::move(selectedAvatar)));
}

// The view travels as a Ref and is resolved only after the wait, because the user may close the
// picker while the request runs.
Engine::Task<> ChangeAvatarFrameController::Fill(Engine::Ref<ChangeAvatarFrameView> view,
                                                 AvatarCoverItemRef selectedAvatar) {
    if (!Game::Network::NetworkClient::HasInstance()) co_return;
    // A copy kept in the frame, so the service behind the assets reference outlives the wait.
    auto handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) co_return;
    auto& assets = handler->AssetsService();
    auto listCall = assets.GetUserAvatarCovers();
    auto list = co_await listCall;
    auto* picker = view.Get();
    // a picker closed, or replaced by a later one, meanwhile drops the list
    if (!picker || !ChangeAvatarFrameController::HasInstance() ||
        ChangeAvatarFrameController::Instance().View() != picker)
        co_return;
    // A failed request leaves the picker open with no cells.
    if (!list || !DataHolder::HasInstance()) co_return;
    auto so = DataHolder::Instance().AvatarSO();
    if (!so) co_return;
    // Loading replaces all cells, so the selection has to be marked afterwards.
    picker->LoadAvatarsCovers(so->GetAvailableAvatarCovers(*list));
    if (selectedAvatar) picker->SetForConfirm(selectedAvatar);
}

void ChangeAvatarFrameController::Close() {
    if (auto* popup = GetBase()) popup->Close();
}

// Raises the same event as the submit button, but with the item given here instead of the preview.
void ChangeAvatarFrameController::SelectAvatarFrame(const AvatarCoverItemRef& item) {
    if (OnSelectAvatar.HasSubscribers()) OnSelectAvatar.Raise(item);
}

// ---- ChangeAvatarFrameView ----

void ChangeAvatarFrameView::Init(ChangeAvatarFrameController& controller) {
    _controller = Engine::Ref<ChangeAvatarFrameController>(controller);
    // Clears the holder at once, so it is empty while the list is on its way.
    DestroyInstances();
    if (auto* submit = submitBtn.Get()) {
        submit->OnClick().AddListener(*this, [this] { OnSelectAvatar(); });
        submit->OnClick().AddListener([] { AudioManager::Click(); });
    }
}

void ChangeAvatarFrameView::LoadAvatarsCovers(const std::vector<AvatarCoverItemRef>& items) {
    // Old cells go even when the holder or cell template is missing; the picker is then left
    // without cells.
    DestroyInstances();
    auto* holder = avatarFramesHolder.Get();
    if (!holder || !cellTemplate) return;
    for (auto& item : items) {
        auto& cell = Engine::Instantiate<SelectAvatarFrameView>(cellTemplate, holder);
        // The callback reports the picked frame to the view, which updates every cell; a cell does
        // not need to know its neighbours.
        cell.Setup(item, [self = Engine::Ref<ChangeAvatarFrameView>(*this)](AvatarCoverItemRef picked) {
            if (auto* view = self.Get()) view->SetForConfirm(std::move(picked));
        });
        _currentInstances.emplace_back(cell);
    }
}

// With cells A, B and C and B picked, all three are unmarked in turn and only B is marked again. A
// frame that has no cell marks nothing but still becomes the preview that submit sends.
void ChangeAvatarFrameView::SetForConfirm(AvatarCoverItemRef item) {
    for (auto& ref : _currentInstances)
        if (auto* cell = ref.Get()) {
            cell->SetAsNotSelected();
            // Compares object identity, which works because the cells hold the catalogue's own
            // items; a copy with the same key would not match.
            if (item && cell->Packet == item) cell->SetAsSelected();
        }
    _previewItem = std::move(item);
}

void ChangeAvatarFrameView::OnSelectAvatar() {
    auto* controller = _controller.Get();
    // The controller is checked as well, since the view holds it only by Ref and may outlast it.
    if (!_previewItem || !controller || !controller->OnSelectAvatar.HasSubscribers()) return;
    controller->OnSelectAvatar.Raise(_previewItem);
}

void ChangeAvatarFrameView::DestroyInstances() {
    if (auto* holder = avatarFramesHolder.Get())
        for (auto& child : holder->Children())
            Engine::Destroy(*child);
    // Dropping the Refs together with the cells keeps SetForConfirm from walking entries of an
    // earlier list.
    _currentInstances.clear();
}
