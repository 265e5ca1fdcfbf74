#pragma once
#include "engine/core/Event.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"
#include "engine/tween/Tween.h"
#include "foundation/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

// The client's mirror of the player's coin balance. The server owns the real balance: the mirror is set
// from the account record whenever that is loaded, and moved locally by what the client spends or wins.
class WealthManager : public Singleton<WealthManager> {
public:
    Engine::Template notEnoughCoinPopup; // an InfoPopup

    int32_t CurrentCoins() const { return _currentCoins; }
    // Raised with the balance after every change the wallet makes.
    Engine::Event<int32_t> OnUpdateCoins;

    // A balance from the server: stops running count-ups, then sets the balance.
    void SetCoins(int32_t count);
    void DecreaseCoins(int32_t amount);
    // Counts the balance up by amount over 1 s. Count-ups add their steps to whatever the balance is, so
    // overlapping count-ups and decreases all land.
    void IncreaseCoins(int32_t amount);
    // True when the balance reaches amount; otherwise opens the not-enough-coins popup.
    bool HasEnoughCoins(int32_t amount);
    // Reloads the balance from the account record; started and not awaited.
    void UpdateWealth();

    std::string GetCoinText() const;
    std::string GetCoinTextEmojied() const;
    static std::string GetCoinCostEmojied(int32_t cost);

    // How many balances from the server have arrived; a replay that dropped the balance tells by it whether
    // the server's value came after its drop.
    uint64_t ServerValueCount() const { return _serverValues; }

    void OnDestroy() override;

protected:
    // Offers the wallet to the match code.
    void AfterAwake() override;

private:
    void UpdateCoins();
    void Add(int64_t delta);
    void TakeServerValue(int32_t count);
    static Engine::Task<> UpdateWealthFlow(Engine::Ref<WealthManager> self);

    int32_t _currentCoins = 0;
    uint64_t _serverValues = 0;
    std::vector<Engine::Tweening::Tween> _countUps;
};
