/*
 * Applies the FPS field, unchanged, when the object wakes.
 */
#include "foundation/FPSManager.h"
#include "engine/core/Application.h"

void FPSManager::Awake() {
    Engine::Application::SetTargetFrameRate(FPS);
}
