/*
 * Implements the account models' checks and time calculations: whether a record belongs to the
 * saved user, how old an account is, and how long an access token lasts.
 */
#include "account/Models.h"
#include "account/LocalTime.h"
#include "engine/core/Clock.h"
#include "engine/text/DateTime.h"
#include "foundation/SaveManager.h"

#include <stdexcept>

namespace Game::Network::Rest::Services {

namespace {
bool IsSavedUser(const std::string& id) {
    // Without a saved id no record counts as the player's own, not even one whose Id is empty.
    if (!SaveManager::HasKey("user_id")) return false;
    return SaveManager::Get<std::string>("user_id") == id;
}
} // namespace

Engine::Text::DateTime UserProfile::Models::ProfileDetailsPacket::GetCreatedAt() const {
    auto parsed = Engine::Text::DateTime::Parse(CreatedAt);
    if (!parsed)
        throw std::runtime_error("PlayerSchema:: GetCreatedAt:: '" + CreatedAt +
                                 "' can't parse created time.");
    return LocalTime::FromUtc(*parsed);
}

bool UserProfile::Models::UserProfilePacket::IsMe() const {
    return IsSavedUser(Id);
}

Engine::Text::TimeSpan UserProfile::Models::UserProfilePacket::TimePassedSinceAccountCreation() const {
    // Both times carry the same local offset, so it cancels out and the true elapsed time remains.
    return LocalTime::Now() - Details.GetCreatedAt();
}

bool Authentication::Models::PlayerSchema::IsMe() const {
    return IsSavedUser(Id);
}

bool Authentication::Models::RefreshTokenPacket::HasValidExpiry() const {
    constexpr int64_t LAST_MS = 253402300799999; // 9999-12-31T23:59:59.999Z
    return TokenExpiresMs >= 0 && TokenExpiresMs <= LAST_MS;
}

int64_t Authentication::Models::RefreshTokenPacket::GetExpireTimeLeft() const {
    if (!HasValidExpiry()) return 0;
    // Negative once less than 15 s remain: with 10000 ms left the result is -5000. The range check
    // above also keeps the subtraction from overflowing.
    return TokenExpiresMs - Engine::Clock::UtcNowMs() - 15000;
}

} // namespace Game::Network::Rest::Services
