#pragma once

namespace Builders {
void RegisterInitScene();
} // namespace Builders
