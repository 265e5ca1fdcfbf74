/*
 * Shows an experience total as a level number, a progress bar and a "total/next" text. Set takes
 * its figures from one LevelCalculator result, so the widgets agree; a widget that is missing is
 * skipped.
 */
#include "account/ExpLevelView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "network/settings/LevelCalculator.h"

#include <fmt/format.h>

void ExpLevelView::Set(const std::vector<int64_t>& levels, int64_t currentXP) {
    const auto info = LevelCalculator::Calculate(levels, currentXP);
    if (auto* t = levelText.Get()) t->SetText(std::to_string(info.CurrentLevel));
    if (auto* s = currentLevelProgress.Get()) {
        // in this order: the value is clamped at every set
        s->SetMinValue(static_cast<float>(info.PreviousLevelNeededXP));
        s->SetMaxValue(static_cast<float>(info.NextLevelNeededXP));
        s->SetValue(static_cast<float>(info.TotalXP));
    }
    if (auto* t = xpText.Get()) t->SetText(fmt::format("{0}/{1}", info.TotalXP, info.NextLevelNeededXP));
}

void ExpLevelView::Clear() {
    // Only the value is reset. The range of the last Set stays, so with a minimum of 100 the 0 is
    // clamped to 100.
    if (auto* s = currentLevelProgress.Get()) s->SetValue(0);
    if (auto* t = levelText.Get()) t->SetText("1");
    if (auto* t = xpText.Get()) t->SetText("0/0");
}
