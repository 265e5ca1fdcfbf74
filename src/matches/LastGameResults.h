#pragma once
#include "engine/json/Model.h"

#include <cstdint>

// The local player's rewards of the last match, kept in the data cache until the next match end replaces it.
struct LastGameResults {
    int32_t Coin = 0;
    int32_t XP = 0;
    LastGameResults() = default;
    LastGameResults(int32_t coin, int32_t xp) : Coin(coin), XP(xp) {}
    ENGINE_JSON_FIELDS(Engine::Json::Field("Coin", &LastGameResults::Coin),
                       Engine::Json::Field("XP", &LastGameResults::XP))
};
