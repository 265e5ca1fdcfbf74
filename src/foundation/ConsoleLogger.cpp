/*
 * Forwards log calls to the engine console at the matching level. ConsoleLogger passes the context
 * object along, while ConsoleNetworkLogger has none and folds the optional JSON payload into the
 * text through Line.
 */
#include "foundation/ConsoleLogger.h"
#include "engine/core/Console.h"

namespace Logger {

void ConsoleLogger::LogInfo(const std::string& message, const Engine::Object* context) {
    Engine::Console::Info(message, context);
}
void ConsoleLogger::LogWarning(const std::string& message, const Engine::Object* context) {
    Engine::Console::Warning(message, context);
}
void ConsoleLogger::LogError(const std::string& message, const Engine::Object* context) {
    Engine::Console::Error(message, context);
}

// The payload goes on a second line: "Sent" with {} gives "Sent", then "Json: {}". Without a
// payload the label still appears with nothing after it, so each entry keeps the same two-line
// shape.
std::string ConsoleNetworkLogger::Line(const std::string& message, const std::optional<std::string>& json) {
    return message + "\nJson: " + json.value_or("");
}
void ConsoleNetworkLogger::LogNetworkInfo(const std::string& message,
                                          const std::optional<std::string>& json) {
    Engine::Console::Info(Line(message, json));
}
void ConsoleNetworkLogger::LogNetworkWarning(const std::string& message,
                                             const std::optional<std::string>& json) {
    Engine::Console::Warning(Line(message, json));
}
void ConsoleNetworkLogger::LogNetworkError(const std::string& message,
                                           const std::optional<std::string>& json) {
    Engine::Console::Error(Line(message, json));
}

} // namespace Logger
