#include "shop/ShopModels.h"
#include "account/LocalTime.h"

#include <stdexcept>

namespace Game::Network::Rest::Services::Shop::Models {

Engine::Text::DateTime UserSubscriptionPacket::GetEndDate() const {
    auto end = Engine::Text::DateTime::Parse(EndDate);
    if (!end)
        throw std::runtime_error("UserSubscriptionPacket:: GetEndDate:: '" + EndDate +
                                 "' can't parse end time.");
    return LocalTime::FromUtc(*end);
}

Engine::Text::TimeSpan UserSubscriptionPacket::SubscriptionTimeLeft() const {
    return GetEndDate() - LocalTime::Now();
}

} // namespace Game::Network::Rest::Services::Shop::Models
