/*
 * Leaves the whole text of a cost to the installed formatter; the fallback treats negative costs
 * like zero.
 */
#include "matches/CoinMirror.h"
#include "engine/localization/Localization.h"
#include "engine/text/Format.h"

namespace Matches {

std::string CoinMirror::GetCoinCostEmojied(int32_t cost) {
    if (getCoinCostEmojied) return getCoinCostEmojied(cost);
    if (cost > 0) return "<sprite index=0>" + Engine::Text::Format::Thousands(cost);
    return Engine::L10n::Localization::GetString("Shared", "FREE");
}

} // namespace Matches
