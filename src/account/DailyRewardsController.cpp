/*
 * Offers the daily coin reward once at start and collects it when the player presses the popup's
 * button. LoadDailyRewards asks the server for the state, stores the amount and shows the popup if
 * a claim is due. The button leads to ClaimCoinReward, whose flow posts the collection and then
 * animates the coins. A missing client or a failed request ends either flow without a message.
 */
#include "account/DailyRewardsController.h"
#include "account/DailyRewardsService.h"
#include "account/IncreaseResource.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizedText.h"
#include "engine/ui/Text.h"
#include "foundation/InfoPopup.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

#include <fmt/format.h>

namespace {
// Returns null when there is no network client, so both flows need just one check.
std::shared_ptr<Game::Network::Rest::ServiceHandler> Handler() {
    if (!Game::Network::NetworkClient::HasInstance()) return nullptr;
    return Game::Network::NetworkClient::Instance().ServiceHandler();
}
} // namespace

InfoPopup* DailyRewardsController::Popup() const {
    return _popup.Get();
}

void DailyRewardsController::Start() {
    Engine::StartFlow(*this, LoadDailyRewards());
}

Engine::Task<> DailyRewardsController::LoadDailyRewards() {
    auto handler = Handler();
    if (!handler) co_return;
    auto resultCall = handler->DailyRewardsService().GetCoinRewards();
    auto result = co_await resultCall;
    if (!result.Success) co_return;
    // CanClaim throws when the stored time can't be parsed; the flow then ends here and no popup
    // appears.
    if (!result.Data.CanClaim()) co_return;
    // Kept because ClaimCoinReward takes no argument and reads the amount from this field.
    _coinReward = result.Data.CoinReward;
    ShowPopup(_coinReward);
}

std::string DailyRewardsController::ClaimLabel(int32_t coinReward) {
    return fmt::format("{0}<sprite index=0>\r\n{1}", coinReward,
                       Engine::L10n::Localization::GetString("Shared", "CLAIM"));
}

void DailyRewardsController::ShowPopup(int32_t coinReward) {
    if (!infoPopup) return;
    auto& popup = Engine::Instantiate<InfoPopup>(infoPopup);
    _popup = Engine::Ref<InfoPopup>(popup);
    popup.SetAsNotClosable();
    // The button callback holds a Ref instead of this, so a press after the controller is gone
    // does nothing.
    Engine::Ref<DailyRewardsController> self(*this);
    popup.Setup(Engine::L10n::Localization::GetString("SingleFieldPopups", "COIN_DAILY_REWARD"), icon,
                ClaimLabel(coinReward), [self] {
                    if (auto* c = self.Get()) c->ClaimCoinReward();
                });
    // Setup received finished strings; these callbacks can build the text again in the current
    // language. The label's callback copies the amount, so it doesn't depend on the controller.
    if (auto* t = popup.infoText.Get())
        Engine::L10n::ShowLocalized(*t, [] {
            return Engine::L10n::Localization::GetString("SingleFieldPopups", "COIN_DAILY_REWARD");
        });
    if (auto* t = popup.btnText.Get())
        Engine::L10n::ShowLocalized(*t, [coinReward] { return ClaimLabel(coinReward); });
}

void DailyRewardsController::ClaimCoinReward() {
    Engine::StartFlow(*this, Claim(_coinReward));
}

Engine::Task<> DailyRewardsController::Claim(int32_t coinReward) {
    auto handler = Handler();
    if (!handler) co_return;
    auto resultCall = handler->DailyRewardsService().CollectCoinReward();
    auto result = co_await resultCall;
    if (!result.Success) co_return;
    // The server's answer is only a bool, so the amount comes from the earlier load. Without an
    // IncreaseResource in the scene the reward stays collected and just the animation is missing.
    if (auto* increase = Engine::Scenes::FindFirst<IncreaseResource>())
        increase->IncreaseCoinAnimated(coinReward, 0, false);
}
