#pragma once
#include "account/Models.h"
#include "engine/json/Model.h"

#include <cstdint>
#include <string>

namespace Game::Network::Rest::Services::Shop::Models {

struct TypeDto {
    int32_t Id = 0;
    std::string Name;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &TypeDto::Id), Engine::Json::Field("name", &TypeDto::Name))
};

// The player's active subscription.
struct UserSubscriptionPacket {
    std::string Id;
    TypeDto Subscription;
    Authentication::Models::PlayerSchema User;
    int32_t DurationInHours = 0;
    std::string StartDate;
    std::string EndDate;
    bool IsActive = false;
    ENGINE_JSON_FIELDS(Engine::Json::Field("id", &UserSubscriptionPacket::Id),
                       Engine::Json::Field("subscription", &UserSubscriptionPacket::Subscription),
                       Engine::Json::Field("user", &UserSubscriptionPacket::User),
                       Engine::Json::Field("durationInHours", &UserSubscriptionPacket::DurationInHours),
                       Engine::Json::Field("startDate", &UserSubscriptionPacket::StartDate),
                       Engine::Json::Field("endDate", &UserSubscriptionPacket::EndDate),
                       Engine::Json::Field("isActive", &UserSubscriptionPacket::IsActive))
};

} // namespace Game::Network::Rest::Services::Shop::Models
