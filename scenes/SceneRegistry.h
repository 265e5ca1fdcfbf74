#pragma once

namespace Builders {
// Registers every scene and template builder with the engine.
void RegisterAll();
void RegisterLoginScene();
} // namespace Builders
