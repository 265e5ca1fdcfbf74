#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

enum class LogChannel { Info, Warning, Error };

struct LogEntry {
    LogChannel channel;
    std::string message;
    std::string context; // name of the context object, empty when none
};

// The engine's console: stderr by default, a file with --log-file, or a capture sink in tests.
// Messages are written as given; masking secrets is the caller's job.
class Console {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogChannel channel, std::string_view message, const Object* context = nullptr);

    // Where lines go. Stderr is the default; SetFile appends to a file (false when it cannot be opened).
    static void UseStderr();
    static bool UseFile(const std::string& path);

    // Captures every line in memory (also keeps writing to the current output when echo is true).
    static void StartCapture(bool echo = false);
    static void StopCapture();
    static std::vector<LogEntry> Captured();
    static bool CapturedContains(std::string_view text);
    static void ClearCaptured();
};

} // namespace Engine
