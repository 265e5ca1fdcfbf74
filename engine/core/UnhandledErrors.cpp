/*
 * Turns a caught exception into one line of text, which is counted, kept as the last error and
 * sent to the console.
 */
#include "engine/core/UnhandledErrors.h"
#include "engine/core/Console.h"

#include <stdexcept>

namespace Engine {
namespace {
int g_count = 0;
std::string g_last;
} // namespace

void UnhandledErrors::Report(const std::string& where, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
        // Rethrowing is how the stored exception's type is found; a null pointer or a type outside
        // std::exception leaves "unknown error".
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    ++g_count;
    g_last = "Unhandled exception in " + where + ": " + what;
    Console::Error(g_last);
}
int UnhandledErrors::Count() {
    return g_count;
}
std::string UnhandledErrors::Last() {
    return g_last;
}
void UnhandledErrors::Reset() {
    g_count = 0;
    g_last.clear();
}

} // namespace Engine
