#pragma once
#include "engine/core/Clock.h"
#include "engine/text/DateTime.h"

namespace Game::LocalTime {

// Dates on the phone's local clock: a DateTime whose calendar parts read as the local wall time.
inline Engine::Text::DateTime FromUtc(Engine::Text::DateTime utc) {
    return utc + Engine::Text::TimeSpan::FromMinutes(Engine::Clock::LocalOffsetMinutes());
}

inline Engine::Text::DateTime Now() {
    return FromUtc(Engine::Text::DateTime::FromUnixMilliseconds(Engine::Clock::UtcNowMs()));
}

} // namespace Game::LocalTime
