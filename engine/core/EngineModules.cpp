#include "engine/core/EngineModules.h"
#include "engine/core/EngineLoop.h"
#include "engine/tween/Tween.h"

namespace Engine {

void InstallModules() {
    // One line per module: EngineLoop::AddPhaseHook(Phase::..., &Module::RunPhase);
    EngineLoop::AddPhaseHook(Phase::Tweens, &Tweening::RunPhase);
}

} // namespace Engine
