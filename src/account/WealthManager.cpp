/*
 * Keeps the coin balance and raises OnUpdateCoins when it is set or moved. Local spending and
 * winning go through Add, which limits the sum; server balances go through TakeServerValue, which
 * replaces it. Match code reaches the wallet through the CoinMirror hooks set in AfterAwake.
 */
#include "account/WealthManager.h"
#include "account/UserProfileService.h"
#include "engine/localization/Localization.h"
#include "engine/text/Format.h"
#include "engine/tween/Tweening.h"
#include "foundation/InfoPopup.h"
#include "matches/CoinMirror.h"
#include "network/NetworkClient.h"
#include "network/rest/ServiceHandler.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {
// Sums are made in 64 bits and then limited: 2147483647 + 5 stays 2147483647 instead of
// overflowing.
int32_t Clamp(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

void WealthManager::AfterAwake() {
    Singleton::AfterAwake();
    using Matches::CoinMirror;
    // The hooks look the wallet up at each call. With no wallet, every amount counts as affordable
    // and changes are dropped.
    CoinMirror::hasEnoughCoins = [](int32_t amount) {
        return !HasInstance() || Instance().HasEnoughCoins(amount);
    };
    CoinMirror::decreaseCoins = [](int32_t amount) {
        if (HasInstance()) Instance().DecreaseCoins(amount);
    };
    CoinMirror::increaseCoins = [](int32_t amount) {
        if (HasInstance()) Instance().IncreaseCoins(amount);
    };
    CoinMirror::getCoinCostEmojied = [](int32_t cost) { return GetCoinCostEmojied(cost); };
}

void WealthManager::OnDestroy() {
    // An instance that is not registered must leave the hooks alone, as they serve the registered
    // one.
    if (IsRegistered()) Matches::CoinMirror::Reset();
}

void WealthManager::UpdateCoins() {
    OnUpdateCoins.Raise(_currentCoins);
}

void WealthManager::Add(int64_t delta) {
    _currentCoins = Clamp(static_cast<int64_t>(_currentCoins) + delta);
}

void WealthManager::TakeServerValue(int32_t count) {
    // Count-ups must stop first, or their remaining steps would land on top of the server's value:
    // with 20 of 50 coins counted and a server balance of 150, the other 30 would make it 180.
    for (auto& t : _countUps)
        t.Kill();
    _countUps.clear();
    ++_serverValues;
    _currentCoins = count;
    UpdateCoins();
}

void WealthManager::SetCoins(int32_t count) {
    TakeServerValue(count);
}

void WealthManager::DecreaseCoins(int32_t amount) {
    // Widened before negating, because the smallest int32_t has no positive counterpart.
    Add(-static_cast<int64_t>(amount));
    UpdateCoins();
}

void WealthManager::IncreaseCoins(int32_t amount) {
    std::erase_if(_countUps, [](const Engine::Tweening::Tween& t) { return !t.IsActive(); });
    // The tween reports running totals, so this remembers the last one: values 30, 70, 100 add 30,
    // 40, 30.
    auto counted = std::make_shared<int>(0);
    // The tween belongs to this manager, so its steps never outlive it.
    auto tween = Engine::Tweening::Int(*this, 0, amount, 1.0f, [this, counted](int value) {
        const int delta = value - *counted;
        *counted = value;
        Add(delta);
        UpdateCoins();
    });
    _countUps.push_back(tween);
}

bool WealthManager::HasEnoughCoins(int32_t amount) {
    // A failed check opens a popup, so call this for an actual purchase, not to poll the balance.
    if (_currentCoins >= amount) return true;
    if (notEnoughCoinPopup) {
        auto& popup = Engine::Instantiate<InfoPopup>(notEnoughCoinPopup);
        popup.Setup(Engine::L10n::Localization::GetString("Errors", "NOT_ENOUGH_COIN"), std::nullopt, "",
                    nullptr);
    }
    return false;
}

void WealthManager::UpdateWealth() {
    Engine::StartFlow(*this, UpdateWealthFlow(Engine::Ref<WealthManager>(*this)));
}

// The wallet may be destroyed during the request, so self is resolved after the wait. A failed
// request leaves the balance as it was.
Engine::Task<> WealthManager::UpdateWealthFlow(Engine::Ref<WealthManager> self) {
    if (!Game::Network::NetworkClient::HasInstance()) co_return;
    auto handler = Game::Network::NetworkClient::Instance().ServiceHandler();
    if (!handler) co_return;
    auto resultCall = handler->UserProfileService().GetProfile();
    auto result = co_await resultCall;
    if (!result.Success) co_return;
    if (auto* wallet = self.Get()) wallet->TakeServerValue(result.Data.Coin);
}

std::string WealthManager::GetCoinText() const {
    // Zero and negative balances skip the thousands formatting.
    if (_currentCoins <= 0) return std::to_string(_currentCoins);
    return Engine::Text::Format::Thousands(_currentCoins);
}

std::string WealthManager::GetCoinTextEmojied() const {
    return "<sprite index=0>" + GetCoinText();
}

std::string WealthManager::GetCoinCostEmojied(int32_t cost) {
    if (cost <= 0) return Engine::L10n::Localization::GetString("Shared", "FREE");
    return "<sprite index=0>" + Engine::Text::Format::Thousands(cost);
}
