/*
 * Writes the level for an experience total, using the thresholds in the cached game settings.
 */
#include "account/LevelText.h"
#include "engine/ui/Text.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"
#include "network/settings/LevelCalculator.h"
#include "network/settings/Models.h"

#include <string>

void LevelText::SetXP(int64_t xp) {
    Game::Network::Rest::Services::GameSettings::Models::GameSettingsResponse settings;
    const bool cached = DataHolder::HasInstance() && DataHolder::Instance().GetLoadedData(settings);
    if (!cached) Logger::Log::Warning("LevelText:: SetXP:: no game settings are cached");
    // Runs without a cache too, on the thresholds of a default-constructed response, so the text
    // is still written.
    const auto info = LevelCalculator::Calculate(settings.XPLevels, xp);
    if (auto* t = levelText.Get()) t->SetText(std::to_string(info.CurrentLevel));
}
