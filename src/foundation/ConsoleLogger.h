#pragma once
#include "foundation/ILogger.h"

namespace Logger {

// General lines go to the console's info, warning and error channels, unchanged, with their context.
class ConsoleLogger final : public Interface::ILogger {
public:
    void LogInfo(const std::string& message, const Engine::Object* context) override;
    void LogWarning(const std::string& message, const Engine::Object* context) override;
    void LogError(const std::string& message, const Engine::Object* context) override;
};

// Network lines: the message, "\nJson: " and the JSON text (nothing after the label when there is none).
class ConsoleNetworkLogger final : public Interface::INetworkLogger {
public:
    void LogNetworkInfo(const std::string& message, const std::optional<std::string>& json) override;
    void LogNetworkWarning(const std::string& message, const std::optional<std::string>& json) override;
    void LogNetworkError(const std::string& message, const std::optional<std::string>& json) override;
    static std::string Line(const std::string& message, const std::optional<std::string>& json);
};

} // namespace Logger
