/*
 * Reads and collects the daily coin reward over REST, and decides on the local clock whether a new
 * one is due.
 */
#include "account/DailyRewardsService.h"
#include "account/LocalTime.h"
#include "network/rest/ServiceHandler.h"

#include <stdexcept>

namespace Game::Network::Rest::Services::DailyReward {

std::optional<Engine::Text::DateTime> Models::DailyRewardResponse::GetResetTime() const {
    if (!LastCoinAt || LastCoinAt->empty()) return std::nullopt;
    auto parsed = Engine::Text::DateTime::Parse(*LastCoinAt);
    // Throws instead of returning nullopt, because nullopt means never collected and would make
    // CanClaim allow a claim.
    if (!parsed)
        throw std::runtime_error("DailyRewardResponse:: GetResetTime:: '" + *LastCoinAt +
                                 "' can't parse expire time.");
    return LocalTime::FromUtc(*parsed);
}

bool Models::DailyRewardResponse::CanClaim() const {
    auto last = GetResetTime();
    if (!last) return true;
    // Both times are local. The wait is a full 24 hours, not until midnight: a reward collected on
    // Monday at 10:00 is due again from Tuesday at 10:00, that moment included.
    return LocalTime::Now() >= *last + Engine::Text::TimeSpan::FromDays(1);
}

Engine::Task<RequestResult<DailyRewardResponse>> DailyRewardsRepository::GetCoinRewards() {
    Log("GetCoinRewards", "Get coin daily rewards request sent!");
    return Send<DailyRewardResponse>("/api/v1/daily-rewards/coin", HttpMethod::Get);
}

Engine::Task<RequestResult<bool>> DailyRewardsRepository::CollectCoinReward() {
    Log("CollectCoinReward", "Collect coin request sent!");
    return Send<bool>("/api/v1/daily-rewards/coin/collect", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::DailyReward
