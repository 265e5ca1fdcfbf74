#include "account/DailyRewardsService.h"
#include "account/LocalTime.h"
#include "foundation/LoggerManager.h"
#include "network/rest/ServiceHandler.h"

#include <stdexcept>

namespace Game::Network::Rest::Services::DailyReward {

std::optional<Engine::Text::DateTime> Models::DailyRewardResponse::GetResetTime() const {
    if (!LastCoinAt || LastCoinAt->empty()) return std::nullopt;
    auto parsed = Engine::Text::DateTime::Parse(*LastCoinAt);
    if (!parsed)
        throw std::runtime_error("DailyRewardResponse:: GetResetTime:: '" + *LastCoinAt +
                                 "' can't parse expire time.");
    return LocalTime::FromUtc(*parsed);
}

bool Models::DailyRewardResponse::CanClaim() const {
    auto last = GetResetTime();
    if (!last) return true;
    return LocalTime::Now() >= *last + Engine::Text::TimeSpan::FromDays(1);
}

namespace {
void Log(const std::string& line) {
    if (Logger::LoggerManager::HasInstance()) Logger::LoggerManager::Instance().LogNetworkInfo(line);
}
} // namespace

Engine::Task<RequestResult<DailyRewardResponse>> DailyRewardsRepository::GetCoinRewards() {
    Log("DailyRewardsRepository:: GetCoinRewards:: Get coin daily rewards request sent!");
    auto handler = _serviceHandler.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<DailyRewardResponse>{});
    return handler->SendRequestAsync<DailyRewardResponse>("/api/v1/daily-rewards/coin", HttpMethod::Get);
}

Engine::Task<RequestResult<bool>> DailyRewardsRepository::CollectCoinReward() {
    Log("DailyRewardsRepository:: CollectCoinReward:: Collect coin request sent!");
    auto handler = _serviceHandler.lock();
    if (!handler) return Engine::Tasks::FromResult(RequestResult<bool>{});
    return handler->SendRequestAsync<bool>("/api/v1/daily-rewards/coin/collect", HttpMethod::Post);
}

} // namespace Game::Network::Rest::Services::DailyReward
