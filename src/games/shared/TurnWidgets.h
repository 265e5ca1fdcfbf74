#pragma once
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/RichText.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Ui {
class Image;
class Slider;
class Text;
} // namespace Engine::Ui
class InGamePlayerInfoView;

// What the match screens of the turn games share: the turn text, the turn timer bar above the board and
// the timer of the panel whose player has the turn.
namespace Games::Shared {

using PlayerPanels = std::vector<Engine::Ref<InGamePlayerInfoView>>;

void SetTurnText(const Engine::Ref<Engine::Ui::Text>& text, std::vector<Engine::Ui::TextRun> runs,
                 Engine::Color color);
// Shows or hides the object of a widget, when it is still there.
template <class Widget>
void SetShown(const Engine::Ref<Widget>& widget, bool shown) {
    if (auto* w = widget.Get()) w->GameObject().SetActive(shown);
}
// The bar shows the time left, 1 - current / max, its fill coloured from colors at that value; the panel of
// the player whose turn it is (turnUserId) fills its own timer the same way.
void SetTimerTime(const Engine::Ref<Engine::Ui::Slider>& timer, const Engine::Ref<Engine::Ui::Image>& fill,
                  const Engine::Ui::Gradient& colors, const PlayerPanels& panels, std::string_view turnUserId,
                  float current, float max);
void EmptyTimers(const PlayerPanels& panels);

} // namespace Games::Shared
