/*
 * Switches the console's output once, however many inputs ask for it.
 */
#include "fuzz/support/FuzzSupport.h"
#include "engine/core/Console.h"

namespace Fuzz {

void QuietConsole() {
    static const bool done = Engine::Console::UseFile("/dev/null");
    (void)done;
}

} // namespace Fuzz
