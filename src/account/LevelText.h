#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>

namespace Engine::Ui {
class Text;
}

// A player's level, from an experience total and the thresholds of the cached game settings.
class LevelText : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> levelText;

    void SetXP(int64_t xp);
};
