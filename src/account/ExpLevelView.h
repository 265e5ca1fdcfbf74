#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <vector>

namespace Engine::Ui {
class Slider;
class Text;
} // namespace Engine::Ui

// A level with its progress bar and the experience against the next threshold.
class ExpLevelView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Slider> currentLevelProgress;
    Engine::Ref<Engine::Ui::Text> levelText;
    Engine::Ref<Engine::Ui::Text> xpText;

    void Set(const std::vector<int64_t>& levels, int64_t currentXP);
    void Clear();
};
