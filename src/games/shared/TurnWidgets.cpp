/*
 * Writes the turn text and the turn countdown into the widgets it is handed. The functions keep no
 * state of their own, and a widget or panel whose reference is empty is skipped.
 */
#include "games/shared/TurnWidgets.h"

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "matches/GameManagerBaseView.h"

namespace Games::Shared {

void SetTurnText(const Engine::Ref<Engine::Ui::Text>& text, std::vector<Engine::Ui::TextRun> runs,
                 Engine::Color color) {
    if (auto* t = text.Get()) {
        t->SetRuns(std::move(runs));
        t->SetColor(color);
    }
}

void SetTimerTime(const Engine::Ref<Engine::Ui::Slider>& timer, const Engine::Ref<Engine::Ui::Image>& fill,
                  const Engine::Ui::Gradient& colors, const PlayerPanels& panels, std::string_view turnUserId,
                  float current, float max) {
    // The share of time left: current 15 of max 60 gives 1 - 0.25 = 0.75. A max of zero or less
    // gives 0 and avoids the division.
    const float value = max > 0 ? 1 - current / max : 0;
    if (auto* t = timer.Get()) t->SetValue(value);
    if (auto* f = fill.Get()) f->SetColor(colors.Evaluate(value));
    // Without a player on turn the bar is still set, but no panel is filled.
    if (turnUserId.empty()) return;
    for (const auto& ref : panels)
        if (auto* panel = ref.Get(); panel && panel->UserId() == turnUserId) {
            panel->SetTimerFill(current, max);
            return;
        }
}

void EmptyTimers(const PlayerPanels& panels) {
    for (const auto& ref : panels)
        if (auto* panel = ref.Get()) panel->EmptyTimer();
}

} // namespace Games::Shared
