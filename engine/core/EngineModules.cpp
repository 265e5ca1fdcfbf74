#include "engine/core/EngineModules.h"
#include "engine/core/EngineLoop.h"
#include "engine/remote/RemoteAssets.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiInput.h"

namespace Engine {

void InstallModules() {
    // One line per module: EngineLoop::AddPhaseHook(Phase::..., &Module::RunPhase);
    EngineLoop::AddPhaseHook(Phase::UiEvents, &Ui::UiInput::RunPhase);
    EngineLoop::AddPhaseHook(Phase::Tweens, &Tweening::RunPhase);
    // Remote-asset operations complete after the tweens, just before the main-thread queue runs.
    EngineLoop::AddPhaseHook(Phase::Tweens, &Remote::RemoteAssets::RunFrame);
    EngineLoop::AddPhaseHook(Phase::Layouts, &Ui::Layout::RunPhase);
    // What keeps an idle loop awake, per module.
    EngineLoop::AddWorkProbe([] { return Tweening::ActiveCount() > 0; });
    EngineLoop::AddWorkProbe(&Ui::UiInput::HasQueued);
    EngineLoop::AddWorkProbe([] { return Remote::RemoteAssets::PendingOperations() > 0; });
}

} // namespace Engine
