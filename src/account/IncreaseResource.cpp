/*
 * Replays rewards as a visible count-up. Coins are taken off the wallet first and put back when
 * the fly-in's first item arrives; experience only plays its effect. Play hides whether an effect
 * is wired or a plain timer stands in.
 */
#include "account/IncreaseResource.h"
#include "account/WealthManager.h"
#include "foundation/DataHolder.h"
#include "matches/LastGameResults.h"

void IncreaseResource::LastMatchReward() {
    LastGameResults last;
    if (!DataHolder::HasInstance() || !DataHolder::Instance().GetLoadedData(last)) return;
    IncreaseCoinAnimated(last.Coin, 0, true);
    IncreaseXPAnimated(last.XP, 2.0f);
}

void IncreaseResource::IncreaseCoinAnimated(int32_t amount, float delay, bool decreaseFirst) {
    if (amount <= 0 || !WealthManager::HasInstance()) return;
    auto& wallet = WealthManager::Instance();
    // With 500 coins and a reward of 50, the wallet drops to 450 here and returns to 500 on
    // arrival.
    if (decreaseFirst) wallet.DecreaseCoins(amount);
    // A balance from the server that lands after the drop already holds these coins: no count-up then.
    const uint64_t serverValues = wallet.ServerValueCount();
    Play(coinTween, delay, [amount, decreaseFirst, serverValues] {
        // The callback runs later, so the wallet is looked up again instead of being captured.
        if (!WealthManager::HasInstance()) return;
        auto& w = WealthManager::Instance();
        if (decreaseFirst && w.ServerValueCount() != serverValues) return;
        w.IncreaseCoins(amount);
    });
}

void IncreaseResource::IncreaseXPAnimated(int32_t amount, float delay) {
    if (amount <= 0) return;
    Play(xpTween, delay, nullptr);
}

void IncreaseResource::Play(const RewardFlyIn& flyIn, float delay, std::function<void()> onFirstArrival) {
    if (flyIn) {
        flyIn(delay, std::move(onFirstArrival));
        return;
    }
    // Without an effect and a callback, as for experience, there is nothing to schedule.
    if (!onFirstArrival) return;
    ScheduleCall("FlyIn", delay, std::move(onFirstArrival));
}
