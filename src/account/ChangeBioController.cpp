/*
 * Opens the bio editor for players with an active subscription, shows an error popup to the rest,
 * and sends the edited bio to the server. Open creates the view and hands it this controller; the
 * view calls back SubmitBio, which starts Submit as a flow. Success raises OnUpdateBio and closes
 * the popup, while a failed request leaves the editor open with no message.
 */
#include "account/ChangeBioController.h"
#include "account/ChangeBioView.h"
#include "account/UserProfileService.h"
#include "engine/localization/Localization.h"
#include "foundation/InfoPopup.h"
#include "network/NetworkClient.h"
#include "shop/UserPropertiesController.h"
#include "network/rest/ServiceHandler.h"

ChangeBioView* ChangeBioController::View() const {
    return _viewInstance.Get();
}

BasePopup* ChangeBioController::GetBase() const {
    auto* view = _viewInstance.Get();
    return view ? view->GetComponent<BasePopup>() : nullptr;
}

void ChangeBioController::Open(const std::string& currentValue) {
    using Game::Shop::UserPropertiesController;
    // A missing UserPropertiesController counts as having no subscription, so the player gets the
    // error popup.
    if (UserPropertiesController::HasInstance() &&
        UserPropertiesController::Instance().IsAnySubscriptionActive()) {
        // A subscriber with no template set gets nothing at all; this return keeps the VIP error
        // from appearing.
        if (!viewTemplate) return;
        auto& view = Engine::Instantiate<ChangeBioView>(viewTemplate);
        _viewInstance = Engine::Ref<ChangeBioView>(view);
        view.Init(*this, currentValue);
        return;
    }
    if (!errorPopup) return;
    std::optional<std::string> banner;
    if (UserPropertiesController::HasInstance()) banner = UserPropertiesController::Instance().VipBanner;
    auto& popup = Engine::Instantiate<InfoPopup>(errorPopup);
    popup.Setup(Engine::L10n::Localization::GetString("Errors", "VIP_IS_NOT_ACTIVE"), banner, "", nullptr);
}

void ChangeBioController::SubmitBio(const std::string& bio) {
    Engine::StartFlow(*this, Submit(Engine::Ref<ChangeBioController>(*this), _viewInstance, bio));
}

// Static, with Refs and a string by value: the controller, the view or the caller's text may be
// gone when the request completes.
Engine::Task<> ChangeBioController::Submit(Engine::Ref<ChangeBioController> self,
                                           Engine::Ref<ChangeBioView> view, std::string bio) {
    if (!Game::Network::NetworkClient::HasInstance()) co_return;
    auto handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) co_return;
    Game::Network::Rest::Services::Authentication::Models::UpdateProfileParams body;
    body.Bio = bio;
    auto resultCall = handler->UserProfileService().UpdateProfile(body);
    auto result = co_await resultCall;
    if (!result.Success) co_return;
    // The two Refs are resolved separately, so listeners still hear of the saved bio when the
    // editor has already gone.
    if (auto* controller = self.Get()) controller->OnUpdateBio.Raise(bio);
    if (auto* v = view.Get())
        if (auto* popup = v->GetComponent<BasePopup>()) popup->Close();
}
