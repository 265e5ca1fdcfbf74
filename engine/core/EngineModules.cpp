#include "engine/core/EngineModules.h"
#include "engine/core/EngineLoop.h"
#include "engine/remote/RemoteAssets.h"

namespace Engine {

void InstallModules() {
    // One line per module: EngineLoop::AddPhaseHook(Phase::..., &Module::RunPhase);
    // Remote-asset operations complete just before the main-thread queue runs.
    EngineLoop::AddPhaseHook(Phase::Tweens, &Remote::RemoteAssets::RunFrame);
}

} // namespace Engine
