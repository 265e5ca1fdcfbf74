#pragma once

namespace Engine {
// Registers the frame-phase hooks of the modules outside the core (UI events, tweens, layouts).
// Called once, by the first EngineLoop::Initialize.
void InstallModules();
} // namespace Engine
