#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Scenes.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <string>

class InfoPopup;

// The daily coin reward of the menu: offered when a day has passed since the last collection.
class DailyRewardsController : public Engine::Behaviour {
public:
    std::string icon;           // sprite name
    Engine::Template infoPopup; // an InfoPopup

    void Start() override;
    void ShowPopup(int32_t coinReward);
    // Collects the offered reward; started and not awaited.
    void ClaimCoinReward();

    InfoPopup* Popup() const;

    // "{0}<sprite index=0>\r\n{1}": the amount with the coin, then the localised CLAIM.
    static std::string ClaimLabel(int32_t coinReward);

private:
    Engine::Task<> LoadDailyRewards();
    Engine::Task<> Claim(int32_t coinReward);
    Engine::Ref<InfoPopup> _popup;
    int32_t _coinReward = 0;
};
