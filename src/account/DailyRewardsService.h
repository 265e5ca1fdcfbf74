#pragma once
#include "engine/core/Task.h"
#include "engine/json/Model.h"
#include "engine/text/DateTime.h"
#include "network/rest/Models.h"
#include "network/rest/Repository.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Game::Network::Rest {
class ServiceHandler;
}

namespace Game::Network::Rest::Services::DailyReward::Models {

// The state of the daily coin reward.
struct DailyRewardResponse {
    int32_t CoinReward = 0;
    std::optional<std::string> LastCoinAt; // none or empty: never collected

    // The last collection on the local clock; none when never collected. Throws when the text does not parse.
    std::optional<Engine::Text::DateTime> GetResetTime() const;
    // Never collected, or a whole day has passed since the last collection.
    bool CanClaim() const;

    ENGINE_JSON_FIELDS(Engine::Json::Field("coinReward", &DailyRewardResponse::CoinReward),
                       Engine::Json::Field("lastCoinAt", &DailyRewardResponse::LastCoinAt))
};

} // namespace Game::Network::Rest::Services::DailyReward::Models

namespace Game::Network::Rest::Services::DailyReward {

using Models::DailyRewardResponse;
using Rest::Models::RequestResult;

class IDailyRewardsRepository {
public:
    virtual ~IDailyRewardsRepository() = default;
    virtual Engine::Task<RequestResult<DailyRewardResponse>> GetCoinRewards() = 0;
    virtual Engine::Task<RequestResult<bool>> CollectCoinReward() = 0;
};

class IDailyRewardsService : public IDailyRewardsRepository {};

class DailyRewardsRepository final : public IDailyRewardsRepository, private Rest::Repository {
public:
    explicit DailyRewardsRepository(std::weak_ptr<ServiceHandler> handler)
        : Rest::Repository(std::move(handler), "DailyRewardsRepository") {}
    Engine::Task<RequestResult<DailyRewardResponse>> GetCoinRewards() override;
    Engine::Task<RequestResult<bool>> CollectCoinReward() override;
};

class DailyRewardsService final : public IDailyRewardsService {
public:
    explicit DailyRewardsService(const std::shared_ptr<ServiceHandler>& handler) : _repository(handler) {}
    Engine::Task<RequestResult<DailyRewardResponse>> GetCoinRewards() override {
        return _repository.GetCoinRewards();
    }
    Engine::Task<RequestResult<bool>> CollectCoinReward() override { return _repository.CollectCoinReward(); }

private:
    DailyRewardsRepository _repository;
};

} // namespace Game::Network::Rest::Services::DailyReward
