#pragma once
#include <exception>
#include <string>

namespace Engine {

// The log of errors that escaped a flow. Every dispatch point reports here; the loop goes on.
class UnhandledErrors {
public:
    static void Report(const std::string& where, std::exception_ptr error);
    static int Count();
    static std::string Last();
    static void Reset();
    // Runs fn; an exception is reported under `where` and swallowed. Returns false when fn threw.
    template <class F>
    static bool Guard(const char* where, F&& fn) {
        try {
            fn();
            return true;
        } catch (...) {
            Report(where, std::current_exception());
            return false;
        }
    }
};

} // namespace Engine
