#include "engine/core/EngineModules.h"
#include "engine/core/EngineLoop.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiInput.h"

namespace Engine {

void InstallModules() {
    // One line per module: EngineLoop::AddPhaseHook(Phase::..., &Module::RunPhase);
    EngineLoop::AddPhaseHook(Phase::UiEvents, &Ui::UiInput::RunPhase);
    EngineLoop::AddPhaseHook(Phase::Layouts, &Ui::Layout::RunPhase);
}

} // namespace Engine
