#include "engine/core/EngineModules.h"
#include "engine/core/EngineLoop.h"

namespace Engine {

void InstallModules() {
    // One line per module: EngineLoop::AddPhaseHook(Phase::..., &Module::RunPhase);
}

} // namespace Engine
