#pragma once
#include "account/Models.h"
#include "engine/json/Json.h"
#include "engine/text/DateTime.h"
#include "engine/text/TimeSpan.h"

#include <cstdint>
#include <string>

namespace Game::Network::Rest::Services::Shop::Models {

// A coin pack as the server prices it.
struct ShopConsumablePacket {
    std::string SKU;
    int32_t PriceCash = 0;
    ENGINE_JSON_FIELDS(Engine::Json::Field("sku", &ShopConsumablePacket::SKU),
                       Engine::Json::Field("priceCash", &ShopConsumablePacket::PriceCash))
};

// A VIP subscription as the server prices it.
struct ShopSubscriptionPacket {
    int32_t PriceCash = 0;
    std::string SKU;
    ENGINE_JSON_FIELDS(Engine::Json::Field("priceCash", &ShopSubscriptionPacket::PriceCash),
                       Engine::Json::Field("sku", &ShopSubscriptionPacket::SKU))
};

struct ShopAssetPacket {
    ENGINE_JSON_FIELDS()
};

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

    // The end on the phone's local clock (a text without a zone is UTC). Throws std::runtime_error
    // "UserSubscriptionPacket:: GetEndDate:: '<text>' can't parse end time." when the text is no date.
    Engine::Text::DateTime GetEndDate() const;
    // The end minus the local time now; negative once the end has passed. Throws what GetEndDate throws.
    Engine::Text::TimeSpan SubscriptionTimeLeft() const;
};

} // namespace Game::Network::Rest::Services::Shop::Models
