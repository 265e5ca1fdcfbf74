/*
 * Prices a user-name change, opens its popup and sends the new name to the server. Open reads the
 * cached settings and account record, fixes the price and the free flag, and shows the view; the
 * view later calls SubmitNewId. Submit checks the coins first, and deducts them only after the
 * server accepts the name. The popup closes on success and stays open otherwise.
 */
#include "account/ChangeIDController.h"
#include "account/ChangeIDView.h"
#include "account/UserProfileService.h"
#include "account/WealthManager.h"
#include "engine/localization/Localization.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"
#include "network/NetworkClient.h"
#include "network/settings/Models.h"
#include "network/rest/ServiceHandler.h"

namespace {
using Game::Network::Rest::Services::Authentication::Models::PlayerSchema;
using Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse;

} // namespace

ChangeIDView* ChangeIDController::View() const {
    return _viewInstance.Get();
}

BasePopup* ChangeIDController::GetBase() const {
    auto* view = _viewInstance.Get();
    return view ? view->GetComponent<BasePopup>() : nullptr;
}

void ChangeIDController::Open(const std::string& existingValue) {
    if (!viewTemplate) return;
    GameSettingsResponse settings;
    PlayerSchema record;
    // A missing cache only leads to a warning; the popup still opens.
    const bool hasSettings = DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(settings);
    const bool hasRecord = DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(record);
    if (!hasSettings) Logger::Log::Warning("ChangeIDController:: Open:: no game settings are cached");
    // Without the account record the change is not known to be free, so it is priced.
    if (!hasRecord) Logger::Log::Warning("ChangeIDController:: Open:: no account record is cached");
    _updateNameCost = settings.UpdateUsernameCost;

    auto& view = Engine::Instantiate<ChangeIDView>(viewTemplate);
    _viewInstance = Engine::Ref<ChangeIDView>(view);
    view.Init(*this, existingValue);

    // _updateNameCost keeps the full price even when the change is free. With a price of 100, a
    // free change shows 0, and Submit receives isFree = true with cost = 100 and leaves the cost
    // unused.
    _isFreeThisTime = hasRecord && record.Details.IsChangeNameFree();
    view.SetCost(_isFreeThisTime ? 0 : _updateNameCost);
}

// Flag and price are copied into the flow, so calling Open again during the request can't alter
// what this submission is charged.
void ChangeIDController::SubmitNewId(const std::string& id) {
    Engine::StartFlow(*this, Submit(Engine::Ref<ChangeIDController>(*this), _viewInstance, id,
                                    _isFreeThisTime, _updateNameCost));
}

Engine::Task<> ChangeIDController::Submit(Engine::Ref<ChangeIDController> self,
                                          Engine::Ref<ChangeIDView> view, std::string id, bool isFree,
                                          int32_t cost) {
    // A free change skips the balance check. For a paid one, a missing WealthManager is treated as
    // too few coins, and nothing is sent.
    if (!isFree && !(WealthManager::HasInstance() && WealthManager::Instance().HasEnoughCoins(cost))) {
        if (auto* v = view.Get())
            v->SetResultText(Engine::L10n::Localization::GetString("Errors", "NOT_ENOUGH_COIN"));
        co_return;
    }
    if (!Game::Network::NetworkClient::HasInstance()) co_return;
    auto handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) co_return;
    Game::Network::Rest::Services::UserProfile::Models::UpdateUsernameParams body;
    body.Username = id;
    auto resultCall = handler->UserProfileService().UpdateUsername(body);
    auto result = co_await resultCall;
    if (result.Success) {
        // Deducts the same cost that was checked before the request, so a rejected name takes no
        // coins here.
        if (!isFree && WealthManager::HasInstance()) WealthManager::Instance().DecreaseCoins(cost);
        if (auto* controller = self.Get()) controller->OnChangeID.Raise(id);
        if (auto* v = view.Get())
            if (auto* popup = v->GetComponent<BasePopup>()) popup->Close();
        co_return;
    }
    // Only a name already in use gets its own message; other failures leave the result text as it
    // was. The optional is tested before it is read.
    if (result.ErrorCode && *result.ErrorCode == "usernameAlreadyExists")
        if (auto* v = view.Get())
            v->SetResultText(Engine::L10n::Localization::GetString("Errors", "USERNAME_EXIST"));
}
